/* =====================================================================
   library.sql - the tables, generators, indexes and key triggers of a
   library database (Firebird 3, dialect 3, UTF8).  The blank template
   database is built from it; the main library "db.fdb" and every new
   library start as copies of the template.

   Format: an ordinary isql script (isql-fb -q <db> -user SYSDBA -i
   library.sql runs it unchanged).  The server runs it statement by
   statement: a statement ends at the current terminator (";", or "^"
   between "SET TERM ^ ;" and "SET TERM ; ^", which is needed for the
   trigger bodies); comments and the isql-only lines (SET SQL DIALECT,
   SET AUTODDL, COMMIT) are skipped, and every statement is committed
   on its own.

   Rules kept throughout:
     - Column order matters: the client maps standard
       column names to the current names of a library by position in
       the template, and several routines read or copy columns by
       position.  Never reorder; new columns go at the end, in the
       template and in every library alike.
     - Quantity columns, which the client may drop, stand last in their
       tables, so dropping them shifts no other column.
     - LIBRARY and LIB_COPIES share no column name except IDNO: the
       copy views join them and use unqualified names.
     - Triggers name only the columns that are never renamed (keys,
       DATE_ADDED, DATE_LOST, DATE_DELETED): Firebird refuses to rename
       a column that a trigger body references.
     - No foreign keys: the client deletes parents before children and
       relies on no cascade.
     - Text is UTF8 (database default).  Flags are VARCHAR(1) holding
       "Y", "N" or "".
   ===================================================================== */

SET SQL DIALECT 3;
SET AUTODDL ON;

/* ---------------------------------------------------------------------
   Generators, named as the client reads them (GEN_ID(LIB_COPIES_GEN,1))
   and resets them: the table name with "_GEN", except LIB_NEW_GEN and
   LIB_LOST_GEN for LIBRARY_NEW and LIBRARY_LOST.  Start values are those
   that emptying a library restores: copies after 1000, borrowers after
   100, all others after 0.  SET GENERATOR g TO n makes the next
   GEN_ID(g,1) return n+1.
   --------------------------------------------------------------------- */
CREATE GENERATOR LIBRARY_GEN;        SET GENERATOR LIBRARY_GEN TO 0;
CREATE GENERATOR LIB_COPIES_GEN;     SET GENERATOR LIB_COPIES_GEN TO 1000;
CREATE GENERATOR LIB_NEW_GEN;        SET GENERATOR LIB_NEW_GEN TO 0;
CREATE GENERATOR LIB_LOST_GEN;       SET GENERATOR LIB_LOST_GEN TO 0;
CREATE GENERATOR BORROWERS_GEN;      SET GENERATOR BORROWERS_GEN TO 100;
CREATE GENERATOR BORROWERS_NEW_GEN;  SET GENERATOR BORROWERS_NEW_GEN TO 0;
CREATE GENERATOR BORROWERS_OLD_GEN;  SET GENERATOR BORROWERS_OLD_GEN TO 0;
CREATE GENERATOR LOAN_GEN;           SET GENERATOR LOAN_GEN TO 0;
CREATE GENERATOR OLD_LOANS_GEN;      SET GENERATOR OLD_LOANS_GEN TO 0;
CREATE GENERATOR RESERVE_GEN;        SET GENERATOR RESERVE_GEN TO 0;
CREATE GENERATOR FINES_GEN;          SET GENERATOR FINES_GEN TO 0;
CREATE GENERATOR KITS_GEN;           SET GENERATOR KITS_GEN TO 0;
CREATE GENERATOR QTY_GEN;            SET GENERATOR QTY_GEN TO 0;
CREATE GENERATOR UI_HIST_ID_GEN;     SET GENERATOR UI_HIST_ID_GEN TO 0;

/* ---------------------------------------------------------------------
   LIBRARY - one row per catalogue item.  Header code L.
   Fixed positions: 0 IDNO (key; the edit panels start at index 1),
   1 TITLE (Quick Add takes editor 0 as the title).  CUSTOM9 is the last
   item column (LIBRARY_NEW's copy columns start after it).
   --------------------------------------------------------------------- */
CREATE TABLE LIBRARY (
  IDNO        INTEGER NOT NULL,
  TITLE       VARCHAR(250),
  AUTHOR      VARCHAR(120),
  ISBN        VARCHAR(40),
  TYPE        VARCHAR(40),
  CATEGORY    VARCHAR(80),
  PUBLISHER   VARCHAR(120),
  PRICE       NUMERIC(15,2),
  SUBJECT1    VARCHAR(120),
  SUBJECT2    VARCHAR(120),
  SUBJECT3    VARCHAR(120),
  SUBJECTS    VARCHAR(250),
  NOTES       VARCHAR(1000),
  IMAGE       VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  USER1       VARCHAR(80),
  USER2       VARCHAR(80),
  USER3       VARCHAR(80),
  USER4       VARCHAR(80),
  USER5       VARCHAR(80),
  CUSTOM1     VARCHAR(80),
  CUSTOM2     VARCHAR(80),
  CUSTOM3     VARCHAR(80),
  CUSTOM4     VARCHAR(80),
  CUSTOM5     VARCHAR(80),
  CUSTOM6     VARCHAR(80),
  CUSTOM7     VARCHAR(80),
  CUSTOM8     VARCHAR(80),
  CUSTOM9     VARCHAR(80),
  CONSTRAINT PK_LIBRARY PRIMARY KEY (IDNO)
);

/* ---------------------------------------------------------------------
   LIB_COPIES - one row per copy / stock line.  Header code LC.
   Fixed positions: 0 ID, 1 IDNO (both skipped by every by-name copy
   "from the third column on").  Quantity columns last.
   --------------------------------------------------------------------- */
CREATE TABLE LIB_COPIES (
  ID          INTEGER NOT NULL,
  IDNO        INTEGER,
  BARCODE     VARCHAR(40),
  LOANED      VARCHAR(1) DEFAULT 'N',
  CALL        VARCHAR(40),
  VOLUME      VARCHAR(40),
  COPY_NOTES  VARCHAR(250),
  DATE_ADDED  DATE DEFAULT CURRENT_DATE,
  PRINT_C     VARCHAR(1) DEFAULT '',
  AUDIT       VARCHAR(1) DEFAULT '',
  MISSING     VARCHAR(1) DEFAULT '',
  LINK1       VARCHAR(1000),
  LINK2       VARCHAR(1000),
  KIT_ID      INTEGER,
  KIT_ID_LOAN INTEGER,
  TOTAL_QTY   INTEGER DEFAULT 1,
  LOANED_QTY  INTEGER DEFAULT 0,
  ITEM_TYPE   VARCHAR(20) DEFAULT 'UNIQUE',
  KIT_QTY     INTEGER,
  AUDIT_QTY   INTEGER,
  MISSING_QTY INTEGER,
  CONSTRAINT PK_LIB_COPIES PRIMARY KEY (ID)
);
CREATE INDEX IX_LIB_COPIES_IDNO    ON LIB_COPIES (IDNO);
CREATE INDEX IX_LIB_COPIES_BARCODE ON LIB_COPIES (BARCODE);
CREATE INDEX IX_LIB_COPIES_KIT_ID  ON LIB_COPIES (KIT_ID);

/* ---------------------------------------------------------------------
   LIBRARY_NEW - items waiting to enter the catalogue.  Header code LN.
   Fixed positions: 0 ID (Add Copy sets "the first field (the key)" to
   0), 1 DATE_ADDED (no editor, read-only), 2 TITLE (Quick Add editor 0).
   Then the LIBRARY item columns (without IDNO) up to CUSTOM9, then the
   copy columns a new item carries; the quantity columns TOTAL_QTY and
   ITEM_TYPE last, since removing quantity tracking drops them.
   --------------------------------------------------------------------- */
CREATE TABLE LIBRARY_NEW (
  ID          INTEGER NOT NULL,
  DATE_ADDED  DATE DEFAULT CURRENT_DATE,
  TITLE       VARCHAR(250),
  AUTHOR      VARCHAR(120),
  ISBN        VARCHAR(40),
  TYPE        VARCHAR(40),
  CATEGORY    VARCHAR(80),
  PUBLISHER   VARCHAR(120),
  PRICE       NUMERIC(15,2),
  SUBJECT1    VARCHAR(120),
  SUBJECT2    VARCHAR(120),
  SUBJECT3    VARCHAR(120),
  SUBJECTS    VARCHAR(250),
  NOTES       VARCHAR(1000),
  IMAGE       VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  USER1       VARCHAR(80),
  USER2       VARCHAR(80),
  USER3       VARCHAR(80),
  USER4       VARCHAR(80),
  USER5       VARCHAR(80),
  CUSTOM1     VARCHAR(80),
  CUSTOM2     VARCHAR(80),
  CUSTOM3     VARCHAR(80),
  CUSTOM4     VARCHAR(80),
  CUSTOM5     VARCHAR(80),
  CUSTOM6     VARCHAR(80),
  CUSTOM7     VARCHAR(80),
  CUSTOM8     VARCHAR(80),
  CUSTOM9     VARCHAR(80),
  BARCODE     VARCHAR(40),
  CALL        VARCHAR(40),
  VOLUME      VARCHAR(40),
  COPY_NOTES  VARCHAR(250),
  LINK1       VARCHAR(1000),
  LINK2       VARCHAR(1000),
  TOTAL_QTY   INTEGER DEFAULT 1,
  ITEM_TYPE   VARCHAR(20) DEFAULT 'UNIQUE',
  CONSTRAINT PK_LIBRARY_NEW PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   LIBRARY_LOST - one row per lost copy.  Header code LL.
   Fixed positions: 0 ID, 1 DATE_LOST, 2 IDNO (read-only; panels start
   at index 3).  Then COPY_ID, the LIBRARY columns, the LIB_COPIES
   columns from the third on; TOTAL_QTY and LOANED_QTY last, since
   removing quantity tracking drops them.
   --------------------------------------------------------------------- */
CREATE TABLE LIBRARY_LOST (
  ID          INTEGER NOT NULL,
  DATE_LOST   DATE DEFAULT CURRENT_DATE,
  IDNO        INTEGER,
  COPY_ID     INTEGER,
  TITLE       VARCHAR(250),
  AUTHOR      VARCHAR(120),
  ISBN        VARCHAR(40),
  TYPE        VARCHAR(40),
  CATEGORY    VARCHAR(80),
  PUBLISHER   VARCHAR(120),
  PRICE       NUMERIC(15,2),
  SUBJECT1    VARCHAR(120),
  SUBJECT2    VARCHAR(120),
  SUBJECT3    VARCHAR(120),
  SUBJECTS    VARCHAR(250),
  NOTES       VARCHAR(1000),
  IMAGE       VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  USER1       VARCHAR(80),
  USER2       VARCHAR(80),
  USER3       VARCHAR(80),
  USER4       VARCHAR(80),
  USER5       VARCHAR(80),
  CUSTOM1     VARCHAR(80),
  CUSTOM2     VARCHAR(80),
  CUSTOM3     VARCHAR(80),
  CUSTOM4     VARCHAR(80),
  CUSTOM5     VARCHAR(80),
  CUSTOM6     VARCHAR(80),
  CUSTOM7     VARCHAR(80),
  CUSTOM8     VARCHAR(80),
  CUSTOM9     VARCHAR(80),
  BARCODE     VARCHAR(40),
  LOANED      VARCHAR(1),
  CALL        VARCHAR(40),
  VOLUME      VARCHAR(40),
  COPY_NOTES  VARCHAR(250),
  DATE_ADDED  DATE,
  PRINT_C     VARCHAR(1),
  AUDIT       VARCHAR(1),
  MISSING     VARCHAR(1),
  LINK1       VARCHAR(1000),
  LINK2       VARCHAR(1000),
  KIT_ID      INTEGER,
  KIT_ID_LOAN INTEGER,
  ITEM_TYPE   VARCHAR(20),
  TOTAL_QTY   INTEGER,
  LOANED_QTY  INTEGER,
  CONSTRAINT PK_LIBRARY_LOST PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   BORROWERS - the register.  Header code B.
   Fixed positions: 0 BOR_IDNO, 1 DATE_ADDED (panels start at index 2),
   2 NAME (Quick Add logs the first panel editor as the name).
   --------------------------------------------------------------------- */
CREATE TABLE BORROWERS (
  BOR_IDNO    INTEGER NOT NULL,
  DATE_ADDED  DATE DEFAULT CURRENT_DATE,
  NAME        VARCHAR(120),
  BARCODE     VARCHAR(40),
  STATUS      VARCHAR(20) DEFAULT 'Active',
  TYPE        VARCHAR(40),
  EXPIRY      DATE,
  ADDRESS1    VARCHAR(120),
  ADDRESS2    VARCHAR(120),
  CITY        VARCHAR(80),
  STATE       VARCHAR(40),
  ZIP         VARCHAR(20),
  PHONE1      VARCHAR(40),
  EMAIL       VARCHAR(250),
  SENDEMAILS  VARCHAR(1),
  LASTEMAIL   DATE,
  SENDTXTMSG  VARCHAR(1),
  LASTTXTMSG  VARCHAR(250),
  PICTURE     VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  NOTES       BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_BORROWERS PRIMARY KEY (BOR_IDNO)
);
CREATE INDEX IX_BORROWERS_BARCODE ON BORROWERS (BARCODE);

/* BORROWERS_NEW - entered/imported, not yet accepted.  Header code BN.
   Fixed positions: 0 ID, 1 DATE_ADDED (panels start at index 2).      */
CREATE TABLE BORROWERS_NEW (
  ID          INTEGER NOT NULL,
  DATE_ADDED  DATE DEFAULT CURRENT_DATE,
  NAME        VARCHAR(120),
  BARCODE     VARCHAR(40),
  STATUS      VARCHAR(20) DEFAULT 'Active',
  TYPE        VARCHAR(40),
  EXPIRY      DATE,
  ADDRESS1    VARCHAR(120),
  ADDRESS2    VARCHAR(120),
  CITY        VARCHAR(80),
  STATE       VARCHAR(40),
  ZIP         VARCHAR(20),
  PHONE1      VARCHAR(40),
  EMAIL       VARCHAR(250),
  SENDEMAILS  VARCHAR(1),
  LASTEMAIL   DATE,
  SENDTXTMSG  VARCHAR(1),
  LASTTXTMSG  VARCHAR(250),
  PICTURE     VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  NOTES       BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_BORROWERS_NEW PRIMARY KEY (ID)
);

/* BORROWERS_OLD - retired borrowers.  Header code BO.
   Fixed positions: 0 ID, 1 BOR_IDNO (panels start at index 2).
   DATE_DELETED (a name that is never renamed) is last: filled by the
   database on insert.                                                  */
CREATE TABLE BORROWERS_OLD (
  ID          INTEGER NOT NULL,
  BOR_IDNO    INTEGER,
  DATE_ADDED  DATE,
  NAME        VARCHAR(120),
  BARCODE     VARCHAR(40),
  STATUS      VARCHAR(20),
  TYPE        VARCHAR(40),
  EXPIRY      DATE,
  ADDRESS1    VARCHAR(120),
  ADDRESS2    VARCHAR(120),
  CITY        VARCHAR(80),
  STATE       VARCHAR(40),
  ZIP         VARCHAR(20),
  PHONE1      VARCHAR(40),
  EMAIL       VARCHAR(250),
  SENDEMAILS  VARCHAR(1),
  LASTEMAIL   DATE,
  SENDTXTMSG  VARCHAR(1),
  LASTTXTMSG  VARCHAR(250),
  PICTURE     VARCHAR(255),
  PRINT       VARCHAR(1) DEFAULT '',
  NOTES       BLOB SUB_TYPE TEXT,
  DATE_DELETED DATE DEFAULT CURRENT_DATE,
  CONSTRAINT PK_BORROWERS_OLD PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   LOAN - loans; open while RETURNDATE IS NULL.  Header code LO.
   OLD_LOANS must repeat this order exactly ("Move Loan" copies column i
   to column i).  OUT_QTY / IN_QTY last.  No defaults on the
   quantities: NULL means "not a quantity loan".
   --------------------------------------------------------------------- */
CREATE TABLE LOAN (
  ID          INTEGER NOT NULL,
  ITEM_ID     INTEGER,
  ITEM_IDNO   INTEGER,
  BOR_IDNO    INTEGER,
  I_BARCODE   VARCHAR(40),
  B_BARCODE   VARCHAR(40),
  LOANDATE    DATE,
  LOANTIME    VARCHAR(5),
  DUEDATE     DATE,
  DUETIME     VARCHAR(5),
  RETURNDATE  DATE,
  RETURNTIME  VARCHAR(5),
  NOTES       VARCHAR(255),
  EXTRA1      VARCHAR(80),
  EXTRA2      VARCHAR(80),
  ITEM_TYPE   VARCHAR(20),
  KIT_ID      INTEGER,
  MAINT_CAL   VARCHAR(20),
  OUT_QTY     INTEGER,
  IN_QTY      INTEGER,
  CONSTRAINT PK_LOAN PRIMARY KEY (ID)
);
CREATE INDEX IX_LOAN_BOR_IDNO  ON LOAN (BOR_IDNO);
CREATE INDEX IX_LOAN_ITEM_ID   ON LOAN (ITEM_ID);
CREATE INDEX IX_LOAN_ITEM_IDNO ON LOAN (ITEM_IDNO);

/* OLD_LOANS - returned loans moved out of LOAN.  Header code OL.
   Same columns and order as LOAN, EXTRA1/EXTRA2 named USR1/USR2, then
   the title and borrower-name snapshot columns (named like the standard
   LIBRARY.TITLE and BORROWERS.NAME).                                   */
CREATE TABLE OLD_LOANS (
  ID          INTEGER NOT NULL,
  ITEM_ID     INTEGER,
  ITEM_IDNO   INTEGER,
  BOR_IDNO    INTEGER,
  I_BARCODE   VARCHAR(40),
  B_BARCODE   VARCHAR(40),
  LOANDATE    DATE,
  LOANTIME    VARCHAR(5),
  DUEDATE     DATE,
  DUETIME     VARCHAR(5),
  RETURNDATE  DATE,
  RETURNTIME  VARCHAR(5),
  NOTES       VARCHAR(255),
  USR1        VARCHAR(80),
  USR2        VARCHAR(80),
  ITEM_TYPE   VARCHAR(20),
  KIT_ID      INTEGER,
  MAINT_CAL   VARCHAR(20),
  OUT_QTY     INTEGER,
  IN_QTY      INTEGER,
  TITLE       VARCHAR(250),
  NAME        VARCHAR(120),
  CONSTRAINT PK_OLD_LOANS PRIMARY KEY (ID)
);
CREATE INDEX IX_OLD_LOANS_BOR_IDNO ON OLD_LOANS (BOR_IDNO);

/* ---------------------------------------------------------------------
   RESERVE - reservations.  Header code R.  Positions 0-7 are read and
   written by position; the client never names the seventh column
   (RESERVEDFOR, days).  KIT_ID is written by name.
   --------------------------------------------------------------------- */
CREATE TABLE RESERVE (
  ID            INTEGER NOT NULL,
  IDNO          INTEGER,
  BOR_IDNO      INTEGER,
  RESERVEDON    DATE,
  AVAILABLEFROM DATE,
  RESERVEDUNTIL DATE,
  RESERVEDFOR   INTEGER,
  NOTES         VARCHAR(255),
  KIT_ID        INTEGER,
  CONSTRAINT PK_RESERVE PRIMARY KEY (ID)
);
CREATE INDEX IX_RESERVE_IDNO     ON RESERVE (IDNO);
CREATE INDEX IX_RESERVE_BOR_IDNO ON RESERVE (BOR_IDNO);

/* ---------------------------------------------------------------------
   FINES - fines (< 0) and payments (> 0).  Header code F.
   Positions 0-5 fixed (SaveFine writes by position).  RENTAL_FEE and
   CUSTOM are optional trailing columns the client only hides.
   --------------------------------------------------------------------- */
CREATE TABLE FINES (
  ID          INTEGER NOT NULL,
  BOR_IDNO    INTEGER,
  FINEDATE    DATE,
  AMOUNT      NUMERIC(15,2),
  WHAT        VARCHAR(20),
  NOTE        VARCHAR(255),
  RENTAL_FEE  NUMERIC(15,2),
  CUSTOM      VARCHAR(80),
  CONSTRAINT PK_FINES PRIMARY KEY (ID)
);
CREATE INDEX IX_FINES_BOR_IDNO ON FINES (BOR_IDNO);

/* ---------------------------------------------------------------------
   KITS - named sets of copies.  Positions 0-2 fixed (KIT_ID, KIT_NAME,
   KIT_BARCODE); the kit grid hides position 3 (KIT_NOTES) and gives
   the next four 100 pixels: KIT_USER1..3 and LOANED.
   --------------------------------------------------------------------- */
CREATE TABLE KITS (
  KIT_ID      INTEGER NOT NULL,
  KIT_NAME    VARCHAR(80),
  KIT_BARCODE VARCHAR(40),
  KIT_NOTES   BLOB SUB_TYPE TEXT,
  KIT_USER1   VARCHAR(80),
  KIT_USER2   VARCHAR(80),
  KIT_USER3   VARCHAR(80),
  LOANED      VARCHAR(1),
  CONSTRAINT PK_KITS PRIMARY KEY (KIT_ID)
);

/* ---------------------------------------------------------------------
   QTY - quantity transactions.  The client's INSERT omits ID0.
   --------------------------------------------------------------------- */
CREATE TABLE QTY (
  ID0         INTEGER NOT NULL,
  ID          INTEGER,
  IDNO        INTEGER,
  TR_DATE     DATE DEFAULT CURRENT_DATE,
  QTY         INTEGER,
  COMMENTS    VARCHAR(255),
  IS_INIT     VARCHAR(1),
  CONSTRAINT PK_QTY PRIMARY KEY (ID0)
);
CREATE INDEX IX_QTY_ID   ON QTY (ID);
CREATE INDEX IX_QTY_IDNO ON QTY (IDNO);

/* ---------------------------------------------------------------------
   LOG - activity log.  No key column: the log window prints dataset
   fields 0-6 in this order and widens the LAST grid column (NOTES).
   DATE_ADDED is never sent by the client.
   --------------------------------------------------------------------- */
CREATE TABLE LOG (
  DATE_ADDED  DATE DEFAULT CURRENT_DATE,
  TIME_ADDED  VARCHAR(5),
  IPADDRESS   VARCHAR(45),
  PCNAME      VARCHAR(80),
  OPERATION   VARCHAR(80),
  TABLE_NAME  VARCHAR(40),
  NOTES       VARCHAR(1000)
);
CREATE INDEX IX_LOG_DATE_ADDED ON LOG (DATE_ADDED);

/* ---------------------------------------------------------------------
   UI_HIST - usage history; exactly the table the client would create
   itself, so the client's "ROWS 0" probe finds it and creates nothing.
   --------------------------------------------------------------------- */
CREATE TABLE UI_HIST (
  ID          INTEGER NOT NULL,
  IPADDR      VARCHAR(20) CHARACTER SET UTF8 COLLATE UTF8,
  CATEGORY    VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8,
  SUBCATEGORY VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8,
  NAME        VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8,
  USED_CNT    INTEGER,
  LAST_DATE   DATE,
  LAST_STAMP  DECIMAL(18, 6),
  CONSTRAINT PK_UI_HIST PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   DBS - list of libraries (meaningful in the main library only).
   --------------------------------------------------------------------- */
CREATE TABLE DBS (
  DB_NAME     VARCHAR(80),
  DB_FILE     VARCHAR(255) NOT NULL,
  CONSTRAINT PK_DBS PRIMARY KEY (DB_FILE)
);

/* ---------------------------------------------------------------------
   OPTIONS - the single settings row.  ID is the server's key, so that
   dataset updates can locate the row; CHECK keeps the table to one row.
   Every column that the client's settings upgrade adds and that its
   mail options widen is created here, at least as wide, so those ALTER
   statements fail harmlessly (ADD: the column exists) or change nothing
   (ALTER ... TYPE DOUBLE PRECISION on a DOUBLE PRECISION column adds no
   format version).
   --------------------------------------------------------------------- */
CREATE TABLE OPTIONS (
  ID                 INTEGER DEFAULT 1 NOT NULL,
  ADMIN_ID           VARCHAR(50),
  ADMIN_PASS         VARCHAR(50),
  ADD_ID             VARCHAR(50),
  ADD_PASS           VARCHAR(50),
  SEARCH_ID          VARCHAR(50),
  SEARCH_PASS        VARCHAR(50),
  IO_ID              VARCHAR(50),
  IO_PASS            VARCHAR(50),
  BC_PREFIX_LIB      VARCHAR(10),
  BC_LENGTH_LIB      INTEGER DEFAULT 6,
  BC_FIELD_LIB       VARCHAR(40),
  BC_PREFIX_BOR      VARCHAR(10),
  BC_LENGTH_BOR      INTEGER DEFAULT 5,
  BC_FIELD_BOR       VARCHAR(40),
  BC_IS_SUFFIX       VARCHAR(1) DEFAULT '',
  ADD_ON             VARCHAR(1) DEFAULT 'N',
  SEARCH_ON          VARCHAR(1) DEFAULT 'N',
  IO_ON              VARCHAR(1) DEFAULT 'N',
  IO_SIMPLE_MODE     VARCHAR(1) DEFAULT 'N',
  IO_ALLOW           INTEGER DEFAULT 0,
  DEF_DD_PERIOD      INTEGER DEFAULT 14,
  DEF_DUE_DATE       DATE,
  RULE_I_FIELD       VARCHAR(40) DEFAULT 'TYPE',
  MAX_ITEMS          INTEGER DEFAULT 0,
  RULE_P_FIELD       VARCHAR(40) DEFAULT 'TYPE',
  DUE_FIELD          VARCHAR(40),
  FINE_AMOUNT        DOUBLE PRECISION DEFAULT 0,
  FINE_TYPE          INTEGER DEFAULT 0,
  MAX_FINE           DOUBLE PRECISION DEFAULT 0,
  FINE_I_FIELD       VARCHAR(40) DEFAULT 'TYPE',
  FINE_P_FIELD       VARCHAR(40) DEFAULT 'TYPE',
  RFEE_AMOUNT        DOUBLE PRECISION DEFAULT 0,
  RFEE_TYPE          INTEGER DEFAULT 0,
  RFEE_FIELD         VARCHAR(40),
  PAGE_SIZE          INTEGER DEFAULT 100,
  SMTPSERVER         VARCHAR(100),
  SMTPPORT           INTEGER DEFAULT 25,
  SMTPFROM           VARCHAR(100),
  SMTPREPLY          VARCHAR(100),
  SMTPSIGNON         VARCHAR(100),
  SMTPUSERID         VARCHAR(100),
  SMTPPASS           VARCHAR(100),
  SMTPTYPE           INTEGER DEFAULT 0,
  SMTPUSESSL         VARCHAR(1) DEFAULT 'N',
  USEFINES           VARCHAR(1) DEFAULT 'N',
  USERFEES           VARCHAR(1) DEFAULT 'N',
  IORECEIPT          VARCHAR(250),
  RES_PERIOD         INTEGER DEFAULT 7,
  BROWSER_WIDTH      INTEGER,
  BACKUP_DIR         VARCHAR(255),
  RESTORE_DIR        VARCHAR(255),
  AUTOBACKUP         VARCHAR(1) DEFAULT 'N',
  COPYRESTORE        VARCHAR(1) DEFAULT 'Y',
  LAST_IBC_PRINTED   VARCHAR(40),
  LAST_PBC_PRINTED   VARCHAR(40),
  LAST_IDATE_PRINTED TIMESTAMP,
  LAST_PDATE_PRINTED TIMESTAMP,
  ALLOW_NEW_IT       VARCHAR(1) DEFAULT '',
  ALLOW_NEW_B        VARCHAR(1) DEFAULT '',
  ALLOW_IT           VARCHAR(1) DEFAULT 'N',
  ALLOW_B            VARCHAR(1) DEFAULT 'N',
  LOCKOUT_MIN        INTEGER DEFAULT 0,
  IS_LARGE_FONT      INTEGER DEFAULT 0,
  COVIMG_MODE        INTEGER DEFAULT 1,
  COVIMG_URL         VARCHAR(255),
  COVIMG_URL2        VARCHAR(255),
  USER_LEVEL         INTEGER DEFAULT 1,
  START_SCR          INTEGER DEFAULT 0,
  EXITEMFIELD        VARCHAR(40) DEFAULT 'NONE',
  EXPATRONFIELD      VARCHAR(40) DEFAULT 'NONE',
  SHOWNOTES          VARCHAR(1) DEFAULT 'N',
  SHOWAUTOPROC       VARCHAR(1) DEFAULT 'N',
  SCANMODE           INTEGER DEFAULT 0,
  DISP_EXTRA         VARCHAR(1) DEFAULT 'N',
  AUTO_WARN          VARCHAR(1) DEFAULT 'Y',
  USE_KITS           VARCHAR(1) DEFAULT '',
  IO_LOOKUP          VARCHAR(1) DEFAULT 'Y',
  USE_CONSUMABLE     VARCHAR(1) DEFAULT '',
  USE_QTY            VARCHAR(1) DEFAULT '',
  ILOW_QTY           INTEGER DEFAULT 3,
  CLOW_QTY           INTEGER DEFAULT 20,
  LOW_QTY            VARCHAR(1) DEFAULT 'Y',
  LOST_FINE          VARCHAR(40) DEFAULT 'PRICE',
  DAMAGED_FINE       DOUBLE PRECISION DEFAULT 0,
  HIDE_QADD          VARCHAR(1) DEFAULT '',
  HIDE_QEDIT         VARCHAR(1) DEFAULT '',
  SERV_U             VARCHAR(20),
  SERV_P             VARCHAR(20),
  SERV_AD            VARCHAR(40),
  SERV_PORT          VARCHAR(10),
  SERV_OPACURL       VARCHAR(80),
  WEBSEARCH_ON       VARCHAR(1),
  HINTS_ON           VARCHAR(1) DEFAULT 'Y',
  BACKUP_IMG         VARCHAR(1) DEFAULT 'N',
  USE_TIME           VARCHAR(1) DEFAULT '',
  NO_INTERNET        VARCHAR(1) DEFAULT '',
  UPDATE_MODE        INTEGER,
  LASTINETACCESS     DATE,
  LASTUPDATE         DATE,
  LOCAL_HELP         VARCHAR(1) DEFAULT '',
  NO_AUTOCAT         VARCHAR(1) DEFAULT '',
  IO_NO_EDIT         VARCHAR(1) DEFAULT '',
  CONSTRAINT PK_OPTIONS PRIMARY KEY (ID),
  CONSTRAINT CK_OPTIONS_SINGLE_ROW CHECK (ID = 1)
);

/* ---------------------------------------------------------------------
   BEFORE INSERT triggers: a key sent as NULL, 0 or negative (the client
   sends '0', 0, -1, -2 ... or leaves the key out) is numbered from the
   table's generator; a positive key is kept (LIB_COPIES ids drawn by the
   client, IDNO of a re-created lost item, BOR_IDNO of a reactivated
   borrower).  Date columns with fixed names get today when NULL.
   Bodies reference fixed names only (see header).
   --------------------------------------------------------------------- */
SET TERM ^ ;

CREATE TRIGGER LIBRARY_BI FOR LIBRARY ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.IDNO IS NULL OR NEW.IDNO <= 0) THEN NEW.IDNO = GEN_ID(LIBRARY_GEN, 1);
END^

CREATE TRIGGER LIB_COPIES_BI FOR LIB_COPIES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(LIB_COPIES_GEN, 1);
  IF (NEW.DATE_ADDED IS NULL) THEN NEW.DATE_ADDED = CURRENT_DATE;
END^

CREATE TRIGGER LIBRARY_NEW_BI FOR LIBRARY_NEW ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(LIB_NEW_GEN, 1);
  IF (NEW.DATE_ADDED IS NULL) THEN NEW.DATE_ADDED = CURRENT_DATE;
END^

CREATE TRIGGER LIBRARY_LOST_BI FOR LIBRARY_LOST ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(LIB_LOST_GEN, 1);
  IF (NEW.DATE_LOST IS NULL) THEN NEW.DATE_LOST = CURRENT_DATE;
END^

CREATE TRIGGER BORROWERS_BI FOR BORROWERS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.BOR_IDNO IS NULL OR NEW.BOR_IDNO <= 0) THEN NEW.BOR_IDNO = GEN_ID(BORROWERS_GEN, 1);
  IF (NEW.DATE_ADDED IS NULL) THEN NEW.DATE_ADDED = CURRENT_DATE;
END^

CREATE TRIGGER BORROWERS_NEW_BI FOR BORROWERS_NEW ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(BORROWERS_NEW_GEN, 1);
  IF (NEW.DATE_ADDED IS NULL) THEN NEW.DATE_ADDED = CURRENT_DATE;
END^

CREATE TRIGGER BORROWERS_OLD_BI FOR BORROWERS_OLD ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(BORROWERS_OLD_GEN, 1);
  IF (NEW.DATE_DELETED IS NULL) THEN NEW.DATE_DELETED = CURRENT_DATE;
END^

CREATE TRIGGER LOAN_BI FOR LOAN ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(LOAN_GEN, 1);
END^

CREATE TRIGGER OLD_LOANS_BI FOR OLD_LOANS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(OLD_LOANS_GEN, 1);
END^

CREATE TRIGGER RESERVE_BI FOR RESERVE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(RESERVE_GEN, 1);
END^

CREATE TRIGGER FINES_BI FOR FINES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(FINES_GEN, 1);
END^

CREATE TRIGGER KITS_BI FOR KITS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.KIT_ID IS NULL OR NEW.KIT_ID <= 0) THEN NEW.KIT_ID = GEN_ID(KITS_GEN, 1);
END^

CREATE TRIGGER QTY_BI FOR QTY ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID0 IS NULL OR NEW.ID0 <= 0) THEN NEW.ID0 = GEN_ID(QTY_GEN, 1);
  IF (NEW.TR_DATE IS NULL) THEN NEW.TR_DATE = CURRENT_DATE;
END^

CREATE TRIGGER LOG_BI FOR LOG ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.DATE_ADDED IS NULL) THEN NEW.DATE_ADDED = CURRENT_DATE;
END^

/* The trigger text the client itself would create, name kept. */
CREATE TRIGGER UI_HIST_ID_TG FOR UI_HIST ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if ( (new.ID is null) or (new.ID <= 0) ) then new.ID = gen_id(UI_HIST_ID_GEN, 1);
end^

CREATE TRIGGER OPTIONS_BI FOR OPTIONS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = 1;
END^

SET TERM ; ^

/* The single OPTIONS row, all defaults.  Libraries created as a copy
   of the template inherit it.                                         */
INSERT INTO OPTIONS (ID) VALUES (1);

COMMIT;

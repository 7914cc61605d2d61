/* =====================================================================
   users.sql - the hosted catalogue's user table, kept in its own
   database "users.fdb" in the server's data folder (Firebird 3,
   dialect 3, UTF8).  The provider "DataSetProviderUsers" reads it.
   Same format as library.sql: an isql script that the server runs
   statement by statement.

   USERNAME to MSG are the columns the client reads; PASS,
   RESERVATIONS_ON, LINK_HOST and LINK_DB serve the server's own
   account operations.
   ===================================================================== */

SET SQL DIALECT 3;

CREATE TABLE USERS (
  USERNAME        VARCHAR(20) NOT NULL,
  PASS            VARCHAR(20),
  EMAIL           VARCHAR(100),
  PERSON          VARCHAR(80),
  ISONLINE        VARCHAR(1) DEFAULT 'N',
  STATUS          VARCHAR(20),
  PAIDUNTIL       DATE,
  LASTDBUPDATE    TIMESTAMP,
  OPAC_URL        VARCHAR(255),
  MSG             BLOB SUB_TYPE TEXT,
  RESERVATIONS_ON VARCHAR(1) DEFAULT 'N',
  LINK_HOST       VARCHAR(80),
  LINK_DB         VARCHAR(255),
  CONSTRAINT PK_USERS PRIMARY KEY (USERNAME)
);

COMMIT;

// Help pages, local or on the help site, and the usage history in UI_HIST.

#include "core/DataModule.h"
#include "core/DataModuleSettings.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Routines.h"
#include "platform/error/AppError.h"
#include "platform/ui/Clock.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {

// The product's how-to page: when the local help folder holds it, local help is installed.
const QString MainHelpAddress = QStringLiteral("https://help.tamberlo.org/tamberlo/howto.htm?from=TMBL");

QString helpPageName(const QString& url)
{
    // Takes the last path segment without its query: "a/b/howto.htm?from=X" gives "howto.htm". A
    // string with no '/' is taken whole, because lastIndexOf gives -1 and mid(0) keeps everything.
    QString page = url.mid(url.lastIndexOf(u'/') + 1);
    const qsizetype query = page.lastIndexOf(u'?');
    return query < 0 ? page : page.left(query);
}

// Days since 30 December 1899 with the time of day as the fraction.
double dayStamp(const QDateTime& moment)
{
    const QDate base(1899, 12, 30);
    // Noon on 1 January 1900 gives 2 + 0.5 = 2.5. Moments before the base date give negative
    // values.
    return double(base.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QString quoted(const QString& text)
{
    // The text goes through QuoteSqlText before being wrapped, and the result is spliced straight
    // into the statement text.
    return QLatin1Char('\'') + QuoteSqlText(text) + QLatin1Char('\'');
}

} // namespace

QString TDataModuleSettings::GetHelpDir() const
{
    // Help pages are looked up in a Help folder under TempDir().
    return TempDir() + QStringLiteral("Help/");
}

bool TDataModuleSettings::LocalHelpInstalled() const
{
    // Only the how-to page is checked; other pages may still be missing.
    return QFile::exists(GetHelpDir() + helpPageName(MainHelpAddress));
}

QString TDataModuleSettings::HelpTarget(const QString& url) const
{
    if (url.isEmpty())
        return QString();
    const QString page = helpPageName(url);
    const QString local = GetHelpDir() + page;
    // A url ending in '/' gives an empty page name and falls back to url, so the help folder
    // itself is never returned.
    return !page.isEmpty() && QFile::exists(local) ? local : url;
}

void TDataModuleSettings::DisplayHelp(const QString& url) const
{
    const QString target = HelpTarget(url);
    if (target.isEmpty())
        return;
    // A local copy is opened as a file URL; otherwise the given url is handed to the system's
    // handler unchanged.
    QDesktopServices::openUrl(target == url ? QUrl(url) : QUrl::fromLocalFile(target));
}

void TDataModuleSettings::UICreateTable()
{
    TDM& d = dm();
    try {
        // ROWS 0 probes the table without fetching rows. Any AppError is taken to mean the table
        // is absent.
        d.ExecQueryTmp(QStringLiteral("SELECT * FROM UI_HIST ROWS 0"));
        return;
    } catch (const AppError&) {
        // The table is missing: made below.
    }
    const QString cr = QStringLiteral("\r");
    try {
        d.ExecQueryDirect(QStringLiteral("CREATE TABLE UI_HIST (") + cr + QStringLiteral("ID INTEGER NOT NULL, ") +
                          cr + QStringLiteral("IPADDR VARCHAR(20) CHARACTER SET UTF8 COLLATE UTF8, ") + cr +
                          QStringLiteral("CATEGORY VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8, ") + cr +
                          QStringLiteral("SUBCATEGORY VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8, ") + cr +
                          QStringLiteral("NAME VARCHAR(80) CHARACTER SET UTF8 COLLATE UTF8, ") + cr +
                          QStringLiteral("USED_CNT INTEGER, ") + cr + QStringLiteral("LAST_DATE DATE, ") + cr +
                          QStringLiteral("LAST_STAMP DECIMAL( 18, 6), ") + cr +
                          QStringLiteral("CONSTRAINT PK_UI_HIST PRIMARY KEY (ID) );") + cr);
        try {
            d.ExecQueryDirect(QStringLiteral("CREATE GENERATOR UI_HIST_ID_GEN;"));
        } catch (const AppError&) {
            // The generator may be left from an earlier table.
        }
        // Reset to 0 so new IDs start at 1, whether the generator was just made or left over.
        d.ExecQueryDirect(QStringLiteral("SET GENERATOR UI_HIST_ID_GEN TO 0;"));
        // The trigger gives each insert with a null or non-positive ID the next generator value;
        // UIUpdateFunction inserts with ID -1 so that this trigger assigns it.
        d.ExecQueryDirect(QStringLiteral("CREATE TRIGGER UI_HIST_ID_TG FOR UI_HIST ACTIVE BEFORE INSERT POSITION 0 "
                                         "AS begin if ( (new.ID is null) or (new.ID <= 0) ) then new.ID = "
                                         "gen_id(UI_HIST_ID_GEN, 1); end"));
    } catch (const AppError&) {
        // Without the history the program works all the same.
    }
}

void TDataModuleSettings::UIUpdateFunction(const QString& aCat, const QString& aSubcat, const QString& aName)
{
    TDM& d = dm();
    try {
        // One row per address, category, subcategory and name: a match has its count raised by
        // one, otherwise a new row starts at 1.
        d.ExecQueryTmp2(QStringLiteral("SELECT * FROM UI_HIST WHERE IPADDR=") + quoted(LocalIpAddress) +
                        QStringLiteral(" AND CATEGORY=") + quoted(aCat) + QStringLiteral(" AND SUBCATEGORY=") +
                        quoted(aSubcat) + QStringLiteral(" AND NAME=") + quoted(aName));
        TClientDataSet& ds = d.TmpClientDataSet2;
        auto field = [&ds](const char* name) { return ds.FieldByName(QLatin1String(name)); };
        const QDateTime now = Clock::now();
        if (!ds.IsEmpty()) {
            ds.Edit();
            field("USED_CNT")->setAsInteger(field("USED_CNT")->AsInteger() + 1);
        } else {
            ds.Append();
            field("ID")->setAsInteger(-1);
            field("IPADDR")->setAsString(LocalIpAddress);
            field("CATEGORY")->setAsString(aCat);
            field("SUBCATEGORY")->setAsString(aSubcat);
            field("NAME")->setAsString(aName);
            field("USED_CNT")->setAsInteger(1);
        }
        // Both paths stamp the use: LAST_DATE keeps midnight of today, and LAST_STAMP keeps the
        // exact moment that UIGetRecent sorts by.
        field("LAST_DATE")->setAsDateTime(now.date().startOfDay());
        field("LAST_STAMP")->setAsFloat(dayStamp(now));
        ds.Post();
        ds.ApplyUpdates(0);
    } catch (const AppError&) {
        // Counting never disturbs the user.
    }
}

void TDataModuleSettings::uiList(QStringList* lst, int maxItems, const QString& order)
{
    TDM& d = dm();
    // Unlike UIUpdateFunction, a query failure propagates from here. lst must not be null and is
    // appended to, not cleared.
    d.ExecQueryTmp2(QStringLiteral("SELECT * FROM UI_HIST WHERE IPADDR=") + quoted(LocalIpAddress) +
                    QStringLiteral(" ORDER BY ") + order);
    TClientDataSet& ds = d.TmpClientDataSet2;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString sub = ds.FieldByName(QStringLiteral("SUBCATEGORY"))->AsString();
        // Gives "Reports : Loans : Overdue", or "Reports : Overdue" when there is no subcategory.
        lst->append(ds.FieldByName(QStringLiteral("CATEGORY"))->AsString() + QStringLiteral(" : ") +
                    (sub.isEmpty() ? QString() : sub + QStringLiteral(" : ")) +
                    ds.FieldByName(QStringLiteral("NAME"))->AsString());
        // Checked after each append, so a maxItems of 0 or less still yields one entry.
        if (lst->size() >= maxItems)
            break;
    }
}

void TDataModuleSettings::UIGetRecent(QStringList* lst, int maxItems)
{
    uiList(lst, maxItems, QStringLiteral("LAST_STAMP DESC"));
}

void TDataModuleSettings::UIGetFavorites(QStringList* lst, int maxItems)
{
    uiList(lst, maxItems, QStringLiteral("USED_CNT DESC"));
}

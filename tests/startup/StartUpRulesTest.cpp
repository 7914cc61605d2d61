// The start-up rules that stand on their own: the connection file's line-count
// rule, the short date format and the library list from DBS.

#include "core/StartUp.h"
#include "platform/ini/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the parameterised table: the lines are written to the file joined with CRLF, and the
// three strings are the host, port and user id the reader must return; the name becomes the test's
// name.
struct ConnectionCase {
    const char* name;
    QStringList lines;
    const char* host;
    const char* port;
    const char* userId;
};

class ConnectionFileTest : public ::testing::TestWithParam<ConnectionCase> {};

// Two lines are not read at all, so the defaults localhost and 1230 stay. Three lines give host
// and port, but the user id stays empty even when a Userid line is there. Four lines give all
// three, with keys matched in any case ("host", "PORT").
TEST_P(ConnectionFileTest, ReadsByTheLineCountRule)
{
    const ConnectionCase& c = GetParam();
    // The folder and the file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib_clnt.ini"));
    // ASSERT stops the test here if the write fails, so the reader is never judged on a file that
    // was not written.
    ASSERT_TRUE(writeTextFile(path, joinCrLf(c.lines)));
    const ConnectionSettings s = ReadConnectionFile(path);
    EXPECT_EQ(s.host, QString::fromUtf8(c.host));
    EXPECT_EQ(s.port, QString::fromUtf8(c.port));
    EXPECT_EQ(s.userId, QString::fromUtf8(c.userId));
}

// In the trimming case, "Host =other" has a space before '=', so it does not count as Host. The
// first real Host line wins with " srv " untrimmed, and the value runs from the first '=' to the
// end, giving "2000=x". The "[conn]" header counts toward the line total. The last lambda names
// each instance after ConnectionCase::name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionFileTest,
    ::testing::Values(
        ConnectionCase{"TwoLinesAreNotRead", {u"Host=srv"_qs, u"Port=2000"_qs}, "localhost", "1230", ""},
        ConnectionCase{"ThreeLinesGiveHostAndPortOnly",
                       {u"[conn]"_qs, u"Host="_qs, u"Port=2000"_qs},
                       "localhost",
                       "2000",
                       ""},
        ConnectionCase{"ThreeLinesIgnoreTheUserId",
                       {u"Host=srv"_qs, u"Port=2000"_qs, u"Userid=ann"_qs},
                       "srv",
                       "2000",
                       ""},
        ConnectionCase{"FourLinesGiveAll",
                       {u"[conn]"_qs, u"host=srv"_qs, u"PORT=2000"_qs, u"Userid=ann"_qs},
                       "srv",
                       "2000",
                       "ann"},
        ConnectionCase{"EmptyValuesKeepTheDefaults",
                       {u"[conn]"_qs, u"Host="_qs, u"Port="_qs, u"Userid="_qs},
                       "localhost",
                       "1230",
                       ""},
        ConnectionCase{"NothingIsTrimmedAndTheFirstLineWins",
                       {u"Host =other"_qs, u"Host= srv "_qs, u"Host=late"_qs, u"Port=2000=x"_qs},
                       " srv ",
                       "2000=x",
                       ""},
        ConnectionCase{"EmptyFileGivesTheDefaults", {}, "localhost", "1230", ""}),
    [](const ::testing::TestParamInfo<ConnectionCase>& p) { return std::string(p.param.name); });

// A file that cannot be opened gives the same defaults as an empty one.
TEST(ConnectionFile, MissingFileGivesTheDefaults)
{
    const ConnectionSettings s = ReadConnectionFile(QStringLiteral("/nonexistent/lib_clnt.ini"));
    EXPECT_EQ(s.host, u"localhost"_qs);
    EXPECT_EQ(s.port, u"1230"_qs);
    EXPECT_TRUE(s.userId.isEmpty());
}

// Each order (M/d/y, d.M.y, y-M-d) becomes MM, dd and yyyy only when its separator matches the one
// passed in and the day is already dd. "M/d/yyyy" stays as it is. "M/dd/yy" with '.' stays too. An
// already full format comes back unchanged.
TEST(ShortDateFormat, NormalisesTheThreeOrders)
{
    const struct {
        const char* format;
        char separator;
        const char* expected;
    } cases[] = {
        {"M/dd/yy", '/', "MM/dd/yyyy"},   {"M/dd/yyyy", '/', "MM/dd/yyyy"}, {"dd.M.yyyy", '.', "dd.MM.yyyy"},
        {"dd.M.yy", '.', "dd.MM.yyyy"},   {"yy-M-dd", '-', "yyyy-MM-dd"},   {"yyyy-M-dd", '-', "yyyy-MM-dd"},
        {"M/d/yyyy", '/', "M/d/yyyy"},    {"d/MM/yyyy", '/', "d/MM/yyyy"},  {"M/dd/yy", '.', "M/dd/yy"},
        {"MM/dd/yyyy", '/', "MM/dd/yyyy"},
    };
    // Streaming the format names the failing row, since all rows share one test.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeShortDateFormat(QString::fromUtf8(c.format), QLatin1Char(c.separator)),
                  QString::fromUtf8(c.expected))
            << c.format;
}

// The library lists put the main file db.fdb first, under its stored name or "Main Library" if DBS
// has no row for it. The result is true only when that row exists. Other files are compared
// without case and keep their first name, so "LIB2.FDB" and the second lib2.fdb row (B) are
// dropped and A stays.
TEST(LibraryLists, MainLibraryFirstAndEachFileOnce)
{
    using Rows = QList<QPair<QString, QString>>;
    const struct {
        const char* name;
        Rows rows;
        QStringList names;
        QStringList files;
        bool found;
    } cases[] = {
        {"empty", {}, {u"Main Library"_qs}, {u"db.fdb"_qs}, false},
        {"main row named",
         {{u"East"_qs, u"lib2.fdb"_qs}, {u"Central Branch"_qs, u"db.fdb"_qs}},
         {u"Central Branch"_qs, u"East"_qs},
         {u"db.fdb"_qs, u"lib2.fdb"_qs},
         true},
        {"duplicate file",
         {{u"A"_qs, u"lib2.fdb"_qs}, {u"B"_qs, u"lib2.fdb"_qs}, {u"C"_qs, u"LIB2.FDB"_qs}},
         {u"Main Library"_qs, u"A"_qs},
         {u"db.fdb"_qs, u"lib2.fdb"_qs},
         false},
    };
    // The lists are new for each case so earlier entries cannot leak into the next comparison.
    for (const auto& c : cases) {
        QStringList names, files;
        EXPECT_EQ(BuildLibraryLists(c.rows, &names, &files), c.found) << c.name;
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(files, c.files) << c.name;
    }
}

} // namespace

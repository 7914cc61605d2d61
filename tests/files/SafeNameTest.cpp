// Bare file names: what a client may send and what the server keeps of it.
#include "server/files/SafeName.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using server::files::bareFileName;

namespace {

// One table row: the name a client sends and the bare name the server should keep, where an empty
// bare means bareFileName must refuse it.
struct NameCase {
    QString sent;
    QString bare; // empty: refused
};

class BareFileNameTest : public ::testing::TestWithParam<NameCase> {};

// Success is read from the row's bare being non-empty, so no row can expect an empty name to be
// accepted, and a refusal must also fill in the error text.
TEST_P(BareFileNameTest, KeepsOnlyTheLastPartOrRefuses) {
    const NameCase& c = GetParam();
    QString bare;
    QString error;
    const bool ok = bareFileName(c.sent, &bare, &error);
    // Streams the sent name on failure, since these cases are otherwise told apart only by their
    // index.
    EXPECT_EQ(ok, !c.bare.isEmpty()) << c.sent.toStdString();
    if (ok)
        EXPECT_EQ(bare, c.bare);
    else
        EXPECT_FALSE(error.isEmpty());
}

// Both separators count, as in 'mixed\\parts/stat.ini' keeping stat.ini. Names that end in a
// separator or climb with '..' are refused, while '..hidden' is an ordinary name.
INSTANTIATE_TEST_SUITE_P(
    Names, BareFileNameTest,
    ::testing::Values(NameCase{u"dd.txt"_s, u"dd.txt"_s},
                      NameCase{u"C:\\Program Files\\Lib\\cl_temp\\db\\home.htm"_s, u"home.htm"_s},
                      NameCase{u"/home/ann/.local/share/tamberlo/cl_temp/db/custview.ini"_s,
                               u"custview.ini"_s},
                      NameCase{u"mixed\\parts/stat.ini"_s, u"stat.ini"_s},
                      NameCase{u"name with blanks.rpt"_s, u"name with blanks.rpt"_s},
                      NameCase{u"..hidden"_s, u"..hidden"_s}, NameCase{u""_s, {}}, NameCase{u"."_s, {}},
                      NameCase{u".."_s, {}}, NameCase{u"../"_s, {}}, NameCase{u"../db.fdb"_s, {}},
                      NameCase{u"..\\..\\db.fdb"_s, {}}, NameCase{u"view/../../db.fdb"_s, {}},
                      NameCase{u"folder/"_s, {}}, NameCase{u"a\u0000b.txt"_s, {}},
                      NameCase{u"line\nbreak.txt"_s, {}}));

} // namespace

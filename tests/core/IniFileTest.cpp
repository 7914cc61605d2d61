/*
 * Tests the INI reader and writer and the text-file helpers against files in a per-test temporary
 * folder. Most IniFile tests either write raw bytes or build an IniFile and save it with
 * UpdateFile. A fresh IniFile or the raw bytes are then read back to check case-blind lookup,
 * first-key-wins, kept layout, line-break flattening and typed conversions. A parameterised suite
 * passes four byte encodings of one text through readTextFile and IniFile. Small tests cover
 * writeTextFile, textLines and joinCrLf.
 */
#include "platform/ini/IniFile.h"
#include "platform/ini/TextFile.h"
#include "tests/core/LocaleGuard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own QTemporaryDir, which removes itself and its files when the fixture is
// destroyed, so no test sees another's files.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = u"test.ini"_s) const { return dir.filePath(name); }

    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes() const
    {
        QFile file(path());
        // A missing or unreadable file gives an empty array, so a comparison fails instead of
        // throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(IniFileTest, NamesCompareWithoutCaseAndTheFirstKeyWins)
{
    // Two keys that differ only in case, then a second header [main] that matches [Main] without
    // case; the checks show the first Name wins and the later header adds no section or key.
    writeBytes("[Main]\r\nName=first\r\nname=second\r\n[main]\r\nName=third\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadString(u"MAIN"_s, u"NAME"_s, u"-"_s), u"first"_s);
    EXPECT_TRUE(ini.SectionExists(u"mAiN"_s));
    EXPECT_TRUE(ini.ValueExists(u"main"_s, u"nAmE"_s));
    EXPECT_FALSE(ini.ValueExists(u"main"_s, u"other"_s));
    EXPECT_EQ(ini.ReadString(u"Other"_s, u"Name"_s, u"-"_s), u"-"_s);
    // Names keep the spelling of their first occurrence, Main and Name, not the later main or
    // name.
    EXPECT_EQ(ini.ReadSections(), QStringList{u"Main"_s});
    EXPECT_EQ(ini.ReadSection(u"main"_s), QStringList{u"Name"_s});
    EXPECT_EQ(ini.ReadSectionValues(u"main"_s), QStringList{u"Name=first"_s});
}

TEST_F(IniFileTest, ValuesStayRawAndWhole)
{
    // Quotes, semicolons, equals signs and spaces around an equals sign inside the value must
    // survive a save and load unchanged.
    const QString sql = u"SELECT A, B FROM T WHERE X='a;b' AND Y=\"q\" AND Z = 1"_s;
    // 3004 characters ending in a comma part, to show no length limit or comma splitting cuts the
    // value.
    const QString longValue = QString(3000, u'x') + u",end"_s;
    {
        // The writer lives in its own scope, so the second IniFile below sees only what UpdateFile
        // put on disk.
        IniFile ini(path());
        ini.WriteString(u"S"_s, u"Sql"_s, sql);
        ini.WriteString(u"S"_s, u"Long"_s, longValue);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadString(u"S"_s, u"Sql"_s, QString()), sql);
    EXPECT_EQ(ini.ReadString(u"S"_s, u"Long"_s, QString()), longValue);
}

TEST_F(IniFileTest, SaveKeepsOrderCommentsAndUnknownLines)
{
    const QByteArray original =
        "; settings\r\n[B]\r\nz=1\r\n; about a\r\na=2\r\nstray line\r\n\r\n[A]\r\nk=v\r\n";
    writeBytes(original);
    IniFile ini(path());
    // Section b and key a match [B] and a without case, so a=2 is changed in place and the header
    // keeps its spelling.
    ini.WriteString(u"b"_s, u"a"_s, u"3"_s);
    // A new key goes after the section's last key, ahead of the stray line and the blank line, as
    // the expected bytes show.
    ini.WriteString(u"B"_s, u"new"_s, u"4"_s);
    // An unknown section is appended at the end of the file.
    ini.WriteString(u"C"_s, u"x"_s, u"5"_s);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readBytes(),
              QByteArray("; settings\r\n[B]\r\nz=1\r\n; about a\r\na=3\r\nnew=4\r\nstray line\r\n\r\n"
                         "[A]\r\nk=v\r\n[C]\r\nx=5\r\n"));
}

TEST_F(IniFileTest, UnchangedFileIsWrittenBackAsItWas)
{
    // Spaces around key and value are dropped on read, yet with nothing changed UpdateFile writes
    // back the exact bytes, spaces included.
    const QByteArray original = "[S]\r\n  key = value  \r\n;c\r\n";
    writeBytes(original);
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadString(u"S"_s, u"KEY"_s, QString()), u"value"_s);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readBytes(), original);
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddSectionsOrKeys)
{
    {
        IniFile ini(path());
        // The expected read shows each line break, CR LF or lone LF, becomes one space, so no
        // [Evil] section or B key appears.
        ini.WriteString(u"S"_s, u"Where"_s, u"A=1\r\n[Evil]\nB=2"_s);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadSections(), QStringList{u"S"_s});
    EXPECT_EQ(ini.ReadString(u"S"_s, u"Where"_s, QString()), u"A=1 [Evil] B=2"_s);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeBytes("[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nm=5\r\n");
    IniFile ini(path());
    // Both k and K go, while j stays.
    ini.DeleteKey(u"a"_s, u"K"_s);
    EXPECT_FALSE(ini.ValueExists(u"A"_s, u"k"_s)) << "every key of that name goes, none shows through";
    EXPECT_EQ(ini.ReadString(u"A"_s, u"j"_s, QString()), u"3"_s);
    // The lines under the later [a] header go too, since the saved file holds only [B].
    ini.EraseSection(u"a"_s);
    EXPECT_EQ(ini.ReadSections(), QStringList{u"B"_s});
    ini.DeleteKey(u"Missing"_s, u"k"_s);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readBytes(), QByteArray("[B]\r\nk=4\r\n"));
}

TEST_F(IniFileTest, TypedValues)
{
    {
        IniFile ini(path());
        ini.WriteInteger(u"T"_s, u"Int"_s, -42);
        ini.WriteBool(u"T"_s, u"On"_s, true);
        ini.WriteBool(u"T"_s, u"Off"_s, false);
        ini.WriteFloat(u"T"_s, u"Float"_s, 2.5);
        ini.WriteString(u"T"_s, u"Text"_s, u"abc"_s);
        ini.WriteString(u"T"_s, u"Comma"_s, u"2,5"_s);
        ini.WriteString(u"T"_s, u"Two"_s, u"2"_s);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The file is read under a German default locale, where the decimal sign is a comma; 2.5 still
    // reads back with a dot.
    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadString(u"T"_s, u"Float"_s, QString()), u"2.5"_s);
    EXPECT_EQ(ini.ReadString(u"T"_s, u"On"_s, QString()), u"1"_s);
    EXPECT_EQ(ini.ReadInteger(u"T"_s, u"Int"_s, 0), -42);
    EXPECT_EQ(ini.ReadInteger(u"T"_s, u"Text"_s, 7), 7);
    EXPECT_TRUE(ini.ReadBool(u"T"_s, u"On"_s, false));
    EXPECT_FALSE(ini.ReadBool(u"T"_s, u"Off"_s, true));
    // A stored 2 reads as true, and text that is no number gives the default.
    EXPECT_TRUE(ini.ReadBool(u"T"_s, u"Two"_s, false));
    EXPECT_TRUE(ini.ReadBool(u"T"_s, u"Text"_s, true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"T"_s, u"Float"_s, 0), 2.5);
    // Even under the German locale the comma form 2,5 is refused and the default -1 comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"T"_s, u"Comma"_s, -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"T"_s, u"Missing"_s, 9), 9);
}

TEST_F(IniFileTest, MissingFileStartsEmptyAndUnwritableFolderReportsError)
{
    IniFile ini(dir.filePath(u"no/such/folder/x.ini"_s));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString(u"S"_s, u"k"_s, u"v"_s);
    QString error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_FALSE(error.isEmpty());
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
};

class TextEncodingTest : public IniFileTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TextEncodingTest, ReadsEveryEncodingAsTheSameText)
{
    writeBytes(GetParam().bytes);
    bool ok = false;
    // Every encoding must give this same text, with CR LF kept and any byte-order mark gone, and
    // set ok.
    EXPECT_EQ(readTextFile(path(), &ok), u"[S]\r\nk=Caf\u00e9 \u00fcber\r\n"_s);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IniFile(path()).ReadString(u"s"_s, u"K"_s, QString()), u"Caf\u00e9 \u00fcber"_s);
}

// Writes a byte-order mark, then each 16-bit code unit low byte first.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Each test name ends in EncodingCase::name. The literals are split after the last escape so that
// the following b is not taken as one more hex digit.
INSTANTIATE_TEST_SUITE_P(Encodings, TextEncodingTest,
                         ::testing::Values(EncodingCase{"utf8", "[S]\r\nk=Caf\xC3\xA9 \xC3\xBC"
                                                                "ber\r\n"},
                                           EncodingCase{"utf8bom", "\xEF\xBB\xBF[S]\r\nk=Caf\xC3\xA9 \xC3\xBC"
                                                                   "ber\r\n"},
                                           EncodingCase{"latin1", "[S]\r\nk=Caf\xE9 \xFC"
                                                                  "ber\r\n"},
                                           EncodingCase{"utf16bom",
                                                        utf16le(u"[S]\r\nk=Caf\u00e9 \u00fcber\r\n"_s)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(IniFileTest, WritesUtf8WithoutMark)
{
    QString error;
    ASSERT_TRUE(writeTextFile(path(), u"Caf\u00e9\r\n"_s, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(), QByteArray("Caf\xC3\xA9\r\n"));
}

TEST(TextLinesTest, SplitsAtEveryLineEnd)
{
    // CR LF, lone LF and lone CR each end a line, and a last line without an ending still counts.
    EXPECT_EQ(textLines(u"a\r\nb\nc\rd"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // A final line end adds no entry, but the empty line before it does.
    EXPECT_EQ(textLines(u"a\r\n\r\n"_s), (QStringList{u"a"_s, QString()}));
    EXPECT_EQ(textLines(QString()), QStringList());
    // Every line, the last included, ends in CR LF.
    EXPECT_EQ(joinCrLf({u"a"_s, u"b"_s}), u"a\r\nb\r\n"_s);
}

} // namespace

/*
 * Checks the text helpers of core/Routines against tables of inputs and expected outputs, mostly
 * through parameterised suites that share the TextCase pair. Helpers that could depend on the
 * locale are run under several default locales set by LocaleGuard. This shows their output stays
 * fixed, or their parsing follows the locale, as each case states. It covers SQL dates, times and
 * quoting, reserved field names, number parsing, ISBN conversion, HTML reference decoding and
 * trailing separators.
 */
#include "core/Routines.h"
#include "tests/core/LocaleGuard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TextCase {
    QString input;
    QString expected;
};

// gtest calls this to name a failing parameter by its input instead of printing the struct's raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.input.toStdString();
}

class DateToSqlTextTest : public ::testing::TestWithParam<QLocale::Language> {};

TEST_P(DateToSqlTextTest, AlwaysMonthFirstWithSlashes)
{
    // Each language brings its own date order and separator, which must not reach the result.
    const QLocale locale(GetParam());
    const LocaleGuard guard(locale);
    // The month has no leading zero, the day is padded to two digits and the year to four:
    // 4/05/2023 and 1/01/0999.
    EXPECT_EQ(DateToSqlText(QDate(2023, 4, 5)), u"4/05/2023"_s);
    EXPECT_EQ(DateToSqlText(QDate(1999, 12, 31)), u"12/31/1999"_s);
    EXPECT_EQ(DateToSqlText(QDate(999, 1, 1)), u"1/01/0999"_s);
    // An invalid QDate gives an empty string.
    EXPECT_EQ(DateToSqlText(QDate()), QString());
}

// English "/", German ".", Dutch "-", Japanese "/" year first.
INSTANTIATE_TEST_SUITE_P(Locales, DateToSqlTextTest,
                         ::testing::Values(QLocale::English, QLocale::German, QLocale::Dutch,
                                           QLocale::Japanese));

TEST(TimeToHhMmTest, TwoDigitsAndAColon)
{
    const LocaleGuard finnish(QLocale(QLocale::Finnish)); // "." between hours and minutes
    // Seconds are dropped, not rounded, so 09:05:59 gives 09:05.
    EXPECT_EQ(TimeToHhMm(QTime(9, 5, 59)), u"09:05"_s);
    EXPECT_EQ(TimeToHhMm(QTime(0, 0)), u"00:00"_s);
    EXPECT_EQ(TimeToHhMm(QTime(23, 59, 59, 999)), u"23:59"_s);
    // The QDateTime form gives the same text from its time part.
    EXPECT_EQ(TimeToHhMm(QDateTime(QDate(2024, 1, 2), QTime(7, 30))), u"07:30"_s);
}

class QuoteSqlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(QuoteSqlTextTest, DoublesEverySingleQuote)
{
    // Quotes are only doubled; none are added around the text.
    EXPECT_EQ(QuoteSqlText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuoteSqlTextTest,
                         ::testing::Values(TextCase{u"O'Brien's"_s, u"O''Brien''s"_s},
                                           TextCase{QString(), QString()}, TextCase{u"plain"_s, u"plain"_s},
                                           TextCase{u"''"_s, u"''''"_s},
                                           TextCase{u"x' OR '1'='1"_s, u"x'' OR ''1''=''1"_s}));

class QuoteReservedFieldNameTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(QuoteReservedFieldNameTest, QuotesOnlyTheExactReservedWords)
{
    QString name = GetParam().input;
    // The name is changed in place.
    QuoteReservedFieldName(name);
    EXPECT_EQ(name, GetParam().expected);
}

// In these cases only upper-case VALUE and DATE are wrapped in double quotes; other spellings and
// longer words such as VALUES stay as they are.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteReservedFieldNameTest,
                         ::testing::Values(TextCase{u"VALUE"_s, u"\"VALUE\""_s},
                                           TextCase{u"DATE"_s, u"\"DATE\""_s},
                                           TextCase{u"Value"_s, u"Value"_s}, TextCase{u"date"_s, u"date"_s},
                                           TextCase{u"VALUES"_s, u"VALUES"_s},
                                           TextCase{u"TITLE"_s, u"TITLE"_s}));

TEST(TextToIntTest, ZeroForAnythingButAnInteger)
{
    const struct {
        QString text;
        int value;
    } cases[] = {{u"12"_s, 12},
                 {u"-7"_s, -7},
                 {u" 42 "_s, 42},
                 {QString(), 0},
                 {u"abc"_s, 0},
                 {u"1.5"_s, 0},
                 {u"2147483647"_s, 2147483647},
                 {u"2147483648"_s, 0},
                 {u"-"_s, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text.toStdString();
}

TEST(TextToFloatTest, LocaleDecimalPointAndDot)
{
    const struct {
        QLocale::Language language;
        QString text;
        double value;
    } cases[] = {
        {QLocale::English, u"-2.50"_s, -2.5}, {QLocale::English, u"-"_s, 0},
        {QLocale::English, u"1,5"_s, 0},      {QLocale::English, QString(), 0},
        {QLocale::English, u"abc"_s, 0},      {QLocale::English, u"nan"_s, 0},
        {QLocale::English, u"inf"_s, 0},      {QLocale::English, u"7"_s, 7},
        {QLocale::German, u"1,5"_s, 1.5},     {QLocale::German, u"1.5"_s, 1.5},
        {QLocale::German, u"-2,25"_s, -2.25}, {QLocale::German, u"1,2,3"_s, 0},
    };
    for (const auto& c : cases) {
        // The guard is inside the loop, so each case gets its own locale and the previous one
        // returns after it.
        const LocaleGuard guard{QLocale(c.language)};
        EXPECT_DOUBLE_EQ(TextToFloat(c.text), c.value) << c.text.toStdString();
    }
}

TEST(IsbnTest, TenToThirteen)
{
    // As these cases show, the ISBN-13 is the prefix 978 plus a freshly computed check digit, and
    // the given check character is not checked. Anything other than ten characters of digits, with
    // X possible last, gives empty.
    const TextCase cases[] = {
        {u"0306406152"_s, u"9780306406157"_s},
        {u"080442957X"_s, u"9780804429573"_s}, // the old check
                                               // character is dropped
        {u"0306406150"_s, u"9780306406157"_s}, // even a wrong one
        {u"03O6406152"_s, QString()},          // letter O for a zero
        {u"030640615"_s, QString()},
        {u"9780306406157"_s, QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Isbn10To13(c.input), c.expected) << c.input.toStdString();
}

TEST(IsbnTest, ThirteenToTen)
{
    // The first three digits are dropped unchecked, a check value of 10 is written as X, and a
    // wrong length or a non-digit gives empty.
    const TextCase cases[] = {
        {u"9780306406157"_s, u"0306406152"_s},
        {u"9780804429573"_s, u"080442957X"_s}, // check value 10
        {u"9780000000000"_s, u"0000000000"_s},
        {u"9791234567896"_s, u"123456789X"_s}, // the prefix is not tested
        {u"978030640615"_s, QString()},        // 12 characters
        {u"9780306A06157"_s, QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Isbn13To10(c.input), c.expected) << c.input.toStdString();
}

class DecodeHtmlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodeHtmlTextTest, Decodes)
{
    EXPECT_EQ(DecodeHtmlText(GetParam().input), GetParam().expected);
}

// Decimal and lower-case hex references become characters, even beyond 16 bits. Named entities,
// upper-case X, an empty number, a missing semicolon and a number too large stay as written. After
// that, characters that together form UTF-8 when taken as bytes are decoded again, so the two
// references 195 and 169 end as one character.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeHtmlTextTest,
                         ::testing::Values(TextCase{u"caf&#233;"_s, u"caf\u00e9"_s},
                                           TextCase{u"&#x41;&#66;&#67;"_s, u"ABC"_s},
                                           TextCase{u"a &#65; b &#66; c"_s, u"a A b B c"_s},
                                           TextCase{u"Tom &amp; Jerry"_s, u"Tom &amp; Jerry"_s},
                                           TextCase{u"no references"_s, u"no references"_s},
                                           // a character beyond 16 bits stays whole
                                           TextCase{u"smile &#x1F600;!"_s, u"smile \U0001F600!"_s},
                                           // pieces that hold no number stay as they are
                                           TextCase{u"AT&#T rocks; &#66;"_s, u"AT&#T rocks; B"_s},
                                           TextCase{u"x&#;y"_s, u"x&#;y"_s},
                                           TextCase{u"&#X41;"_s, u"&#X41;"_s}, TextCase{u"&#65"_s, u"&#65"_s},
                                           TextCase{u"&#99999999999;"_s, u"&#99999999999;"_s},
                                           // UTF-8 that was read as single bytes is repaired
                                           TextCase{u"caf\u00c3\u00a9"_s, u"caf\u00e9"_s},
                                           TextCase{u"&#195;&#169;"_s, u"\u00e9"_s},
                                           TextCase{u"it\u00e2\u20ac\u2122s"_s, u"it\u2019s"_s},
                                           // text that is not such UTF-8 stays
                                           TextCase{u"M\u00fcller"_s, u"M\u00fcller"_s},
                                           TextCase{u"\u00c3\u00a9 \u4e2d"_s, u"\u00c3\u00a9 \u4e2d"_s}));

TEST(AddTrailingBackslashTest, AppendsTheSeparatorOnce)
{
    // Empty text stays empty, and a separator is added only when the path does not already end in
    // one.
    const TextCase cases[] = {{QString(), QString()}, {u"/data"_s, u"/data/"_s}, {u"/data/"_s, u"/data/"_s}};
    for (const auto& c : cases) {
        QString path = c.input;
        AddTrailingBackslash(path);
        EXPECT_EQ(path, c.expected);
    }
}

} // namespace

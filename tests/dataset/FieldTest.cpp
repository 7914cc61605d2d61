// Field values as text and typed assignments, including the ones a field refuses.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "tests/dataset/TestProvider.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace dataset;
using namespace dataset::test;
using namespace Qt::StringLiterals;

namespace {

struct FieldCase {
    const char* name;
    FieldType type;
    std::function<void(TField&)> assign;
    QVariant stored; // the value afterwards
    QString text;    // AsString afterwards
    QString error;   // when set, the assignment raises this and changes nothing
    // SetUp installs this as the process default before the dataset opens. The German cases rely
    // on it for comma decimals and day.month.year dates.
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
};

class FieldValues : public ::testing::TestWithParam<FieldCase> {
protected:
    // Builds a one-column, one-row table whose only value is NULL, so every case starts from an
    // empty field. It then opens the dataset and calls Edit so that assignments are allowed. The
    // locale is set before anything opens.
    void SetUp() override {
        QLocale::setDefault(GetParam().locale);
        DataPacket p;
        p.fields = {column(u"VALUE"_s, GetParam().type, 20)};
        // The single NULL lets error cases check that a refused assignment leaves the field
        // unchanged.
        p.rows = {Row{QVariant()}};
        provider.tables.insert(u"SELECT VALUE FROM T"_s, p);
        ds.setProvider(&provider, u"TmpDataSetProvider"_s);
        ds.setCommandText(u"SELECT VALUE FROM T"_s);
        ds.Open();
        ds.Edit();
    }
    // Restores the English (US) default so that a German case cannot carry its locale into later
    // tests in the same process.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    TestProvider provider;
    TClientDataSet ds;
};

TEST_P(FieldValues, AssignsAndShows) {
    const FieldCase& c = GetParam();
    TField& f = *ds.Fields(0);
    // Error cases must throw DataSetError with exactly the expected message. Success cases compare
    // both the stored variant and the AsString text.
    if (!c.error.isEmpty()) {
        try {
            c.assign(f);
            // Reached only if assign did not throw.
            FAIL() << "expected: " << c.error.toStdString();
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
        // A refused value must leave the NULL from SetUp untouched.
        EXPECT_TRUE(f.IsNull());
        return;
    }
    c.assign(f);
    EXPECT_EQ(f.AsVariant(), c.stored);
    EXPECT_EQ(f.AsString(), c.text);
}

// Wraps a text assignment as a FieldCase::assign callback. The string is captured by value, so the
// lambda keeps its own copy.
auto str(const QString& s) {
    return [s](TField& f) { f.setAsString(s); };
}

// The locale for the cases that expect comma decimals and dd.MM.yyyy dates.
const QLocale German(QLocale::German, QLocale::Germany);

// Integer text is trimmed, so ' 42 ' becomes 42, but a fraction or a value past the integer range
// is refused, while setAsFloat rounds 2.6 to 3. Currency keeps four decimals, so 12.345678 becomes
// 12.3457. A date needs a four-digit year and a real day. Under German, m/d/yyyy is still accepted
// but shows as dd.MM.yyyy. A midnight DateTime shows only its date, and Boolean text matches by
// prefix and shows as True or False. A Date refuses setAsInteger and a Boolean refuses
// setAsDateTime. Each test is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FieldValues,
    ::testing::Values(
        FieldCase{"IntegerText", FieldType::Integer, str(u" 42 "_s), 42, u"42"_s, {}},
        FieldCase{"IntegerEmptyIsNull", FieldType::Integer, str(u""_s), QVariant(), u""_s, {}},
        FieldCase{"IntegerRefused", FieldType::Integer, str(u"abc"_s), {}, {}, u"'abc' is not a valid integer value"_s},
        FieldCase{"IntegerFraction", FieldType::Integer, str(u"1.5"_s), {}, {}, u"'1.5' is not a valid integer value"_s},
        FieldCase{"IntegerOverflow", FieldType::Integer, str(u"99999999999"_s), {}, {},
                  u"'99999999999' is not a valid integer value"_s},
        FieldCase{"IntegerFromFloatRounds", FieldType::Integer, [](TField& f) { f.setAsFloat(2.6); }, 3, u"3"_s, {}},
        FieldCase{"IntegerFromHugeFloat", FieldType::Integer, [](TField& f) { f.setAsFloat(1e12); }, {}, {},
                  u"'1000000000000' is not a valid integer value"_s},
        FieldCase{"LargeInt", FieldType::LargeInt, str(u"9007199254740993"_s), qlonglong(9007199254740993LL),
                  u"9007199254740993"_s, {}},
        FieldCase{"FloatPoint", FieldType::Float, str(u"2.5"_s), 2.5, u"2.5"_s, {}},
        FieldCase{"FloatNoGroupSeparator", FieldType::Float, [](TField& f) { f.setAsFloat(1234567.25); }, 1234567.25,
                  u"1234567.25"_s, {}},
        FieldCase{"FloatCommaRefused", FieldType::Float, str(u"1,5"_s), {}, {},
                  u"'1,5' is not a valid floating point value"_s},
        FieldCase{"FloatGermanComma", FieldType::Float, str(u"1,5"_s), 1.5, u"1,5"_s, {}, German},
        FieldCase{"FloatGermanAcceptsPoint", FieldType::Float, str(u"1.5"_s), 1.5, u"1,5"_s, {}, German},
        FieldCase{"CurrencyRoundsToFourPlaces", FieldType::Currency, [](TField& f) { f.setAsCurrency(12.345678); },
                  12.3457, u"12.3457"_s, {}},
        FieldCase{"DateShortFormat", FieldType::Date, str(u"3/15/2024"_s), QDate(2024, 3, 15), u"3/15/2024"_s, {}},
        FieldCase{"DateTwoDigitYearRefused", FieldType::Date, str(u"3/15/24"_s), {}, {},
                  u"'3/15/24' is not a valid date"_s},
        FieldCase{"DateImpossible", FieldType::Date, str(u"2/30/2024"_s), {}, {}, u"'2/30/2024' is not a valid date"_s},
        FieldCase{"DateGerman", FieldType::Date, str(u"15.03.2024"_s), QDate(2024, 3, 15), u"15.03.2024"_s, {}, German},
        FieldCase{"DateFixedFormInAnyLocale", FieldType::Date, str(u"3/15/2024"_s), QDate(2024, 3, 15),
                  u"15.03.2024"_s, {}, German},
        FieldCase{"DateFromInteger", FieldType::Date, [](TField& f) { f.setAsInteger(5); }, {}, {},
                  u"Cannot access field 'VALUE' as type Integer"_s},
        FieldCase{"DateTime", FieldType::DateTime, str(u"3/15/2024 14:05:09"_s),
                  QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)), u"3/15/2024 14:05:09"_s, {}},
        FieldCase{"DateTimeMidnightShowsTheDate", FieldType::DateTime,
                  [](TField& f) { f.setAsVariant(QDate(2024, 3, 15)); }, QDateTime(QDate(2024, 3, 15), QTime(0, 0)),
                  u"3/15/2024"_s, {}},
        FieldCase{"DateTimeRefused", FieldType::DateTime, str(u"3/15/2024 25:00"_s), {}, {},
                  u"'3/15/2024 25:00' is not a valid date and time"_s},
        FieldCase{"Time", FieldType::Time, str(u"9:05"_s), QTime(9, 5), u"09:05:00"_s, {}},
        FieldCase{"TimeRefused", FieldType::Time, str(u"noon"_s), {}, {}, u"'noon' is not a valid time"_s},
        FieldCase{"BooleanText", FieldType::Boolean, str(u"true"_s), true, u"True"_s, {}},
        FieldCase{"BooleanPrefix", FieldType::Boolean, str(u"F"_s), false, u"False"_s, {}},
        FieldCase{"BooleanRefused", FieldType::Boolean, str(u"maybe"_s), {}, {},
                  u"'maybe' is not a valid boolean value"_s},
        FieldCase{"StringKeepsBlanks", FieldType::String, str(u" a "_s), u" a "_s, u" a "_s, {}},
        FieldCase{"StringFromNumber", FieldType::String, [](TField& f) { f.setAsFloat(0.5); }, u"0.5"_s, u"0.5"_s, {}},
        FieldCase{"StringFromBoolean", FieldType::String, [](TField& f) { f.setAsBoolean(true); }, u"True"_s,
                  u"True"_s, {}},
        FieldCase{"BlobText", FieldType::Blob, str(u"Zoë"_s), QByteArray("Zo\xc3\xab"), u"Zoë"_s, {}},
        FieldCase{"BooleanFromDate", FieldType::Boolean, [](TField& f) { f.setAsDateTime(QDateTime::currentDateTime()); },
                  {}, {}, u"Cannot access field 'VALUE' as type DateTime"_s},
        FieldCase{"ClearMakesNull", FieldType::String, [](TField& f) { f.setAsString(u"x"_s); f.Clear(); }, QVariant(),
                  u""_s, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Reading a value as another type.
class FieldReading : public ::testing::Test {
protected:
    // Closes first and then reopens on a fresh one-row table of the given type and value under the
    // same statement. The first call closes a dataset that was never opened.
    void open(FieldType type, const QVariant& value) {
        DataPacket p;
        p.fields = {column(u"VALUE"_s, type, 20)};
        p.rows = {Row{value}};
        provider.tables.insert(u"SELECT VALUE FROM T"_s, p);
        ds.Close();
        ds.setProvider(&provider, u"TmpDataSetProvider"_s);
        ds.setCommandText(u"SELECT VALUE FROM T"_s);
        ds.Open();
    }
    // Fetched again on each call because Close discards the fields, so a reference kept across
    // open() would not point at the current field.
    TField& f() { return *ds.Fields(0); }

    TestProvider provider;
    TClientDataSet ds;
};

TEST_F(FieldReading, ConvertsWhereItMakesSense) {
    // Text is trimmed before it is read as a number. '1/2/2025' is read month-first as 2 January.
    open(FieldType::String, u" 12 "_s);
    EXPECT_EQ(f().AsInteger(), 12);
    EXPECT_EQ(f().AsFloat(), 12.0);
    open(FieldType::String, u"x"_s);
    EXPECT_THROW(f().AsInteger(), DataSetError);
    open(FieldType::String, u"1/2/2025"_s);
    EXPECT_EQ(f().AsDateTime(), QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    // Reading a Float as an integer rounds 2.5 up to 3.
    open(FieldType::Float, 2.5);
    EXPECT_EQ(f().AsInteger(), 3);
    open(FieldType::Date, QDate(2024, 3, 15));
    EXPECT_EQ(f().AsDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_THROW(f().AsFloat(), DataSetError);
    // A Time field read as a date-time takes the date 1899-12-30 alongside its time.
    open(FieldType::Time, QTime(10, 30));
    EXPECT_EQ(f().AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    // 2^40 fits a LargeInt but not an integer, so AsInteger raises instead of truncating.
    open(FieldType::LargeInt, qlonglong(1) << 40);
    EXPECT_THROW(f().AsInteger(), DataSetError) << "too large for an integer";
    // NULL reads as 0 for integers and as an invalid QDateTime for dates.
    open(FieldType::Integer, QVariant());
    EXPECT_EQ(f().AsInteger(), 0);
    EXPECT_FALSE(f().AsDateTime().isValid());
}

} // namespace

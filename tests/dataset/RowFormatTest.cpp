// Packing records: every type round-trips, text stays readable in place after
// values of odd length, and the order the index uses.

#include "platform/dataset/RowFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace dataset;
using namespace Qt::StringLiterals;

namespace {

// Only name and type are set. The other FieldDef members keep their defaults.
QList<FieldDef> fieldsOf(const QList<FieldType>& types) {
    QList<FieldDef> fields;
    for (FieldType t : types) {
        FieldDef f;
        f.name = u"F%1"_s.arg(fields.size());
        f.type = t;
        fields.append(f);
    }
    return fields;
}

// INT_MIN is written as -2147483647 - 1 to avoid an out-of-range literal. The LargeInt is just
// above 2^53, where a double could not hold it exactly, and the three-byte blob sits right before
// a text value. isNull separates the empty WideString at 12 from the NULL String at 13, and text
// reads the Memo at 3 straight from the packed bytes.
TEST(RowFormat, RoundTripsEveryTypeAndNull) {
    const RowFormat format(fieldsOf(
        {FieldType::Boolean, FieldType::String, FieldType::Blob, FieldType::Memo, FieldType::Date,
         FieldType::Time, FieldType::DateTime, FieldType::Integer, FieldType::LargeInt, FieldType::Float,
         FieldType::Currency, FieldType::Numeric, FieldType::WideString, FieldType::String}));
    const Row row{true,
                  u"Zoë"_s,
                  QByteArray("\x01\x02\x03", 3), // odd length before a text value
                  u"line 1\nline 2"_s,
                  QDate(1899, 12, 30),
                  QTime(23, 59, 58, 999),
                  QDateTime(QDate(2024, 2, 29), QTime(12, 0)),
                  -2147483647 - 1,
                  qlonglong(9007199254740993LL),
                  0.1,
                  12.5,
                  -3.25,
                  QString(u""_s), // empty, not NULL
                  QVariant()};
    const QByteArray packed = format.pack(row);
    EXPECT_EQ(format.unpack(packed), row);
    EXPECT_TRUE(format.isNull(packed, 13));
    EXPECT_FALSE(format.isNull(packed, 12));
    EXPECT_EQ(format.text(packed, 3), u"line 1\nline 2"_s);
}

// pack accepts a row shorter than the field list. Missing trailing values and an invalid QDate are
// both stored as NULL.
TEST(RowFormat, InvalidDatesAndShortRowsAreNull) {
    const RowFormat format(fieldsOf({FieldType::Date, FieldType::Integer}));
    const QByteArray packed = format.pack(Row{QDate()});
    EXPECT_TRUE(format.isNull(packed, 0));
    EXPECT_TRUE(format.isNull(packed, 1));
}

struct CompareCase {
    const char* name;
    FieldType type;
    QVariant a, b;
    int expected;
};

class Comparing : public ::testing::TestWithParam<CompareCase> {};

// Each case is also checked with its operands swapped, which must negate the result.
TEST_P(Comparing, OrdersTwoValues) {
    const CompareCase& c = GetParam();
    const RowFormat format(fieldsOf({c.type}));
    EXPECT_EQ(format.compare(format.pack(Row{c.a}), format.pack(Row{c.b}), 0), c.expected);
    EXPECT_EQ(format.compare(format.pack(Row{c.b}), format.pack(Row{c.a}), 0), -c.expected);
}

// NULL sorts before any value. Text compares without case first and uses case only to break a tie,
// putting uppercase first. A text or blob that is a prefix of the other sorts first.
INSTANTIATE_TEST_SUITE_P(
    Values, Comparing,
    ::testing::Values(CompareCase{"NullFirst", FieldType::Integer, QVariant(), -5, -1},
                      CompareCase{"BothNull", FieldType::String, QVariant(), QVariant(), 0},
                      CompareCase{"TextWithoutCase", FieldType::String, u"apple"_s, u"Banana"_s, -1},
                      CompareCase{"TextThenWithCase", FieldType::String, u"Apple"_s, u"apple"_s, -1},
                      CompareCase{"EqualText", FieldType::Memo, u"same"_s, u"same"_s, 0},
                      CompareCase{"Prefix", FieldType::String, u"Ann"_s, u"Anna"_s, -1},
                      CompareCase{"Negative", FieldType::LargeInt, qlonglong(-1), qlonglong(1), -1},
                      CompareCase{"Float", FieldType::Float, 0.5, 0.25, 1},
                      CompareCase{"Date", FieldType::Date, QDate(2020, 1, 1), QDate(2019, 12, 31), 1},
                      CompareCase{"DateTimeSameDay", FieldType::DateTime,
                                  QDateTime(QDate(2020, 1, 1), QTime(8, 0)),
                                  QDateTime(QDate(2020, 1, 1), QTime(9, 0)), -1},
                      CompareCase{"Blob", FieldType::Blob, QByteArray("ab"), QByteArray("abc"), -1},
                      CompareCase{"Boolean", FieldType::Boolean, false, true, -1}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

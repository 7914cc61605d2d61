// The binary forms both ends exchange: every type and NULL round-trip, and damaged
// or cut-off data is refused without reading past its end.

#include "platform/dataset/DataPacket.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace dataset;
using namespace Qt::StringLiterals;

namespace {

// One field of each of the 13 types, with every FieldDef property set so that the round trip
// checks them all. Only the first field is a key. Row 0 holds edge values such as a leap day, a
// one-millisecond time, a 1900 date-time, a negative integer and a value above 32 bits.
DataPacket everyType() {
    DataPacket p;
    const QList<FieldType> types{
        FieldType::String,   FieldType::WideString, FieldType::Memo,    FieldType::Blob,     FieldType::Date,
        FieldType::Time,     FieldType::DateTime,   FieldType::Integer, FieldType::LargeInt, FieldType::Float,
        FieldType::Currency, FieldType::Numeric,    FieldType::Boolean};
    for (FieldType t : types) {
        FieldDef f;
        // Names run F0, F1 and so on, taken from the count of fields appended so far.
        f.name = u"F%1"_s.arg(p.fields.size());
        f.type = t;
        f.size = 10;
        f.byteSize = 40;
        f.scale = 2;
        f.originTable = u"LIBRARY"_s;
        f.originColumn = f.name;
        f.isKey = p.fields.isEmpty();
        f.required = true;
        p.fields.append(f);
    }
    p.rows.append(Row{u"Zoë"_s, u""_s, u"a\nb"_s, QByteArray("\0\1", 2), QDate(2024, 2, 29),
                      QTime(0, 0, 0, 1), QDateTime(QDate(1900, 1, 1), QTime(23, 59)), -7, qlonglong(1) << 40,
                      0.1, 12.34, -5.5, true});
    // Row(n) holds n invalid variants, which the round trip must keep as NULLs.
    p.rows.append(Row(p.fields.size())); // all NULL
    return p;
}

TEST(Packet, RoundTripsEveryTypeAndNull) {
    const DataPacket p = everyType();
    DataPacket back;
    QString error;
    ASSERT_TRUE(decodePacket(encodePacket(p), &back, &error)) << error.toStdString();
    EXPECT_EQ(back.fields, p.fields);
    EXPECT_EQ(back.rows, p.rows);
}

TEST(Packet, LargePacketRoundTrips) {
    DataPacket p = everyType();
    const Row first = p.rows[0];
    // Brings the packet to 502 rows.
    for (int i = 0; i < 500; ++i)
        p.rows.append(first);
    DataPacket back;
    QString error;
    ASSERT_TRUE(decodePacket(encodePacket(p), &back, &error));
    EXPECT_EQ(back.rows, p.rows);
}

TEST(Packet, DeltaAndApplyResultRoundTrip) {
    const DataPacket p = everyType();
    Delta delta;
    delta.fields = p.fields;
    Change modify;
    modify.kind = Change::Modify;
    modify.original = p.rows[1];
    modify.current = p.rows[0];
    modify.assigned = QList<bool>(p.fields.size(), true);
    Change remove;
    remove.kind = Change::Delete;
    // A Delete change carries only its original row. After decoding, its current row must be
    // empty.
    remove.original = p.rows[0];
    delta.changes = {modify, remove};

    Delta back;
    QString error;
    ASSERT_TRUE(decodeDelta(encodeDelta(delta), &back, &error));
    ASSERT_EQ(back.changes.size(), 2);
    EXPECT_EQ(back.changes[0].kind, Change::Modify);
    EXPECT_EQ(back.changes[0].original, modify.original);
    EXPECT_EQ(back.changes[0].current, modify.current);
    EXPECT_EQ(back.changes[0].assigned, modify.assigned);
    EXPECT_EQ(back.changes[1].kind, Change::Delete);
    EXPECT_TRUE(back.changes[1].current.isEmpty());

    ApplyResult result;
    result.errorCount = 1;
    result.errors = {{1, u"Record not found or changed by another user"_s}};
    ApplyResult resultBack;
    ASSERT_TRUE(decodeApplyResult(encodeApplyResult(result), &resultBack, &error));
    EXPECT_EQ(resultBack.errorCount, 1);
    ASSERT_EQ(resultBack.errors.size(), 1);
    EXPECT_EQ(resultBack.errors[0].changeIndex, 1);
    EXPECT_EQ(resultBack.errors[0].message, result.errors[0].message);
}

// Every proper prefix of each encoding must fail to decode, from zero bytes up to one byte short.
// The packet decoder reports the same message every time, and the other two decoders accept a null
// error pointer.
TEST(Packet, RefusesEveryCutOffLength) {
    const QByteArray packet = encodePacket(everyType());
    Delta delta;
    delta.fields = everyType().fields;
    // The members are kind, original (empty for an insert), current and assigned, with one
    // assigned flag for each of the 13 fields.
    delta.changes = {Change{Change::Insert, {}, everyType().rows[0], QList<bool>(13, true)}};
    const QByteArray deltaBytes = encodeDelta(delta);
    const QByteArray result = encodeApplyResult(ApplyResult{1, {{0, u"refused"_s}}});
    for (qsizetype n = 0; n < packet.size(); ++n) {
        DataPacket p;
        QString error;
        ASSERT_FALSE(decodePacket(packet.left(n), &p, &error)) << n;
        EXPECT_EQ(error, u"The data packet is damaged."_s);
    }
    for (qsizetype n = 0; n < deltaBytes.size(); ++n) {
        Delta d;
        ASSERT_FALSE(decodeDelta(deltaBytes.left(n), &d, nullptr)) << n;
    }
    for (qsizetype n = 0; n < result.size(); ++n) {
        ApplyResult r;
        ASSERT_FALSE(decodeApplyResult(result.left(n), &r, nullptr)) << n;
    }
}

TEST(Packet, RefusesImplausibleCounts) {
    QByteArray bytes = encodePacket(everyType());
    DataPacket p;
    // The row count follows the field list; claim four billion rows.
    DataPacket fieldsOnly = everyType();
    fieldsOnly.rows.clear();
    // In a packet with no rows, the row count is the last four bytes. Overwriting the same offset
    // in the full encoding claims far more rows than follow, and the decoder must refuse that.
    const qsizetype rowCountAt = encodePacket(fieldsOnly).size() - 4;
    bytes.replace(rowCountAt, 4, QByteArray(4, '\xff'));
    EXPECT_FALSE(decodePacket(bytes, &p, nullptr));
    EXPECT_FALSE(decodePacket(QByteArray("TDAP"), &p, nullptr)) << "wrong magic";
}

} // namespace

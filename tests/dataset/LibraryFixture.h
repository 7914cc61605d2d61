/*
 * Shared fixture that serves a five-row LIBRARY table from a TestProvider under one statement and
 * opens a client dataset on it before each test. libraryPacket builds the columns and rows, and
 * SetUp registers that packet, attaches the provider and opens. ids reads the visible order by row
 * index without moving the cursor, and serverRows reads back what the provider currently holds for
 * the statement. The rows include a lowercase title, a NULL price, a NULL date, a NULL author and
 * a repeated author, and the ordering and locate tests depend on these.
 */
#pragma once
// A dataset open on five LIBRARY rows served by a TestProvider.

#include "platform/dataset/ClientDataSet.h"
#include "tests/dataset/TestProvider.h"

#include <QDate>
#include <gtest/gtest.h>

namespace dataset::test {

// The provider's tables are keyed by this statement text, so SetUp and serverRows must use the
// same string.
inline const QString LibrarySql = QStringLiteral("SELECT * FROM LIBRARY");

// ID (key), TITLE, AUTHOR, PRICE, ADDED, LOANED
inline DataPacket libraryPacket() {
    DataPacket p;
    p.fields = {column(QStringLiteral("ID"), FieldType::Integer, 0, true),
                column(QStringLiteral("TITLE"), FieldType::String, 60),
                column(QStringLiteral("AUTHOR"), FieldType::String, 40),
                column(QStringLiteral("PRICE"), FieldType::Currency),
                column(QStringLiteral("ADDED"), FieldType::Date),
                column(QStringLiteral("LOANED"), FieldType::Boolean)};
    // Maps a null C string to a NULL QVariant, which gives row 5 a missing author.
    const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    const auto row = [&](int id, const char* title, const char* author, QVariant price, QDate added,
                         bool loaned) {
        // An invalid QDate is stored as NULL rather than as an invalid date, so row 4's ADDED
        // reads as NULL.
        p.rows.append(Row{id, text(title), text(author), price,
                          added.isValid() ? QVariant(added) : QVariant(), loaned});
    };
    row(1, "Dune", "Herbert", 9.99, QDate(2020, 1, 5), false);
    row(2, "emma", "Austen", 5.5, QDate(2019, 3, 2), true);
    row(3, "Beloved", "Morrison", QVariant(), QDate(2021, 7, 30), false);
    row(4, "Persuasion", "Austen", 7.25, QDate(), false);
    row(5, "Carrie", nullptr, 4.0, QDate(2018, 11, 11), true);
    return p;
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        provider.tables.insert(LibrarySql, libraryPacket());
        ds.setProvider(&provider, QStringLiteral("DataSetProvider1"));
        ds.setCommandText(LibrarySql);
        ds.Open();
    }

    // The IDs of the visible rows in display order, read without moving the cursor.
    QList<int> ids() const {
        QList<int> list;
        // RecordCount counts only the visible rows, so with a filter on, this lists just those
        // rows. Column 0 is ID.
        for (int r = 0; r < ds.RecordCount(); ++r)
            list.append(ds.valueAt(r, 0).toInt());
        return list;
    }

    // The server's copy of the table.
    QList<Row> serverRows() const { return provider.tables.value(LibrarySql).rows; }

    // Returns the result of FieldByName, which raises for an unknown name instead of returning
    // null.
    TField* field(const char* name) { return ds.FieldByName(QString::fromUtf8(name)); }

    TestProvider provider;
    TClientDataSet ds;
};

} // namespace dataset::test

#pragma once
// A provider that keeps its tables in memory, for the dataset's own tests: it serves
// the rows of the statement it is opened with, and applies a change log the way the
// server does (by key, all or nothing beyond the tolerated refusals), refusing the
// changes a test names.

#include "platform/dataset/Provider.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace dataset::test {

inline FieldDef column(const QString& name, FieldType type, int size = 0, bool isKey = false) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.originTable = QStringLiteral("LIBRARY");
    f.originColumn = name;
    f.isKey = isKey;
    return f;
}

class TestProvider : public Provider {
public:
    QHash<QString, DataPacket> tables; // by statement
    QString openError;                 // when set, opening fails with it
    QStringList opened;                // the statements asked for, in order
    QList<Delta> deltas;               // the change logs received
    // Answers the refusal message for a change; empty accepts it.
    std::function<QString(const Change&)> refuse = [](const Change&) { return QString(); };

    bool openProvider(const QString&, const QString& commandText, DataPacket* packet,
                      QString* error) override {
        opened.append(commandText);
        if (!openError.isEmpty() || !tables.contains(commandText)) {
            *error = openError.isEmpty() ? QStringLiteral("No statement prepared") : openError;
            return false;
        }
        m_last = commandText;
        *packet = tables.value(commandText);
        return true;
    }

    bool applyUpdates(const QString&, const Delta& delta, int maxErrors, ApplyResult* result,
                      QString*) override {
        deltas.append(delta);
        DataPacket written = tables.value(m_last);
        for (int i = 0; i < delta.changes.size(); ++i) {
            const QString message = refuse(delta.changes[i]);
            if (!message.isEmpty()) {
                ++result->errorCount;
                result->errors.append({i, message});
                if (maxErrors >= 0 && result->errorCount > maxErrors)
                    return true; // rolled back: nothing written
                continue;
            }
            write(&written, delta.changes[i]);
        }
        tables.insert(m_last, written);
        return true;
    }

private:
    static int rowWithKey(const DataPacket& packet, const Row& values) {
        for (int r = 0; r < packet.rows.size(); ++r)
            if (packet.rows[r][0] == values[0])
                return r;
        return -1;
    }

    // Column 0 is the key in these tests.
    static void write(DataPacket* packet, const Change& change) {
        const int row = change.kind == Change::Insert ? -1 : rowWithKey(*packet, change.original);
        if (change.kind == Change::Insert)
            packet->rows.append(change.current);
        else if (row >= 0 && change.kind == Change::Modify)
            packet->rows[row] = change.current;
        else if (row >= 0)
            packet->rows.removeAt(row);
    }

    QString m_last;
};

} // namespace dataset::test

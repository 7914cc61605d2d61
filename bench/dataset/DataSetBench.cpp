// Opens 100,000 rows of 30 columns in a client dataset from their encoded packet,
// scrolls through them reading three fields, locates rows by key and sorts them.
// Prints the times and the memory of the process (Linux, glibc).

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Provider.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <malloc.h>

using namespace dataset;
using namespace Qt::StringLiterals;

namespace {

constexpr int RowCount = 100000;

// Serves one encoded packet, decoding it on every open as the data module does.
class PacketProvider : public Provider {
public:
    explicit PacketProvider(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool openProvider(const QString&, const QString&, DataPacket* packet, QString* error) override {
        return decodePacket(m_bytes, packet, error);
    }
    bool applyUpdates(const QString&, const Delta&, int, ApplyResult*, QString* error) override {
        *error = u"read only"_s;
        return false;
    }

private:
    QByteArray m_bytes;
};

// An item table: a key, 20 text columns of 5 to 40 characters (some NULL),
// 4 integers, 3 dates and 2 prices.
DataPacket itemPacket() {
    DataPacket p;
    const auto add = [&](const QString& name, FieldType type, int size) {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.size = size;
        f.originTable = u"LIBRARY"_s;
        f.originColumn = name;
        f.isKey = name == u"IDNO"_s;
        p.fields.append(f);
    };
    add(u"IDNO"_s, FieldType::Integer, 0);
    for (int i = 0; i < 20; ++i)
        add(u"TEXT%1"_s.arg(i), FieldType::String, 60);
    for (int i = 0; i < 4; ++i)
        add(u"NUM%1"_s.arg(i), FieldType::Integer, 0);
    for (int i = 0; i < 3; ++i)
        add(u"DATE%1"_s.arg(i), FieldType::Date, 0);
    for (int i = 0; i < 2; ++i)
        add(u"PRICE%1"_s.arg(i), FieldType::Currency, 0);

    p.rows.reserve(RowCount);
    const QDate start(2000, 1, 1);
    for (int r = 0; r < RowCount; ++r) {
        Row row;
        row.reserve(p.fields.size());
        row.append(r + 1);
        for (int i = 0; i < 20; ++i)
            row.append((r + i) % 7 == 0
                           ? QVariant()
                           : QVariant(u"Value %1 of column %2 "_s.arg(r).arg(i).left(5 + (r * 7 + i) % 36)));
        for (int i = 0; i < 4; ++i)
            row.append(r * (i + 1));
        for (int i = 0; i < 3; ++i)
            row.append(start.addDays((r + i * 100) % 9000));
        for (int i = 0; i < 2; ++i)
            row.append((r % 1000) / 4.0 + i);
        p.rows.append(std::move(row));
    }
    return p;
}

// A memory figure of /proc/self/status in KiB: "VmHWM:" (peak) or "VmRSS:" (now).
qint64 statusKilobytes(const char* key) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QByteArray bytes = encodePacket(itemPacket());
    out << "packet: " << RowCount << " rows, " << bytes.size() / 1024 << " KiB encoded\n";
    // Hand the generator's memory back and restart the peak, so the figures below
    // are the dataset's (plus the encoded packet, as a client holds it on arrival).
    malloc_trim(0);
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();
    out << "resident before opening: " << statusKilobytes("VmRSS:") / 1024 << " MiB\n";

    PacketProvider provider(bytes);
    TClientDataSet ds;
    ds.setProvider(&provider, u"DataSetProvider1"_s);
    ds.setCommandText(u"SELECT * FROM LIBRARY"_s);

    QElapsedTimer timer;
    timer.start();
    ds.Open();
    out << "open (decode + load): " << timer.elapsed() << " ms, resident afterwards "
        << statusKilobytes("VmRSS:") / 1024 << " MiB\n";

    timer.restart();
    TField* id = ds.FieldByName(u"IDNO"_s);
    TField* title = ds.FieldByName(u"TEXT3"_s);
    TField* added = ds.FieldByName(u"DATE1"_s);
    qint64 checksum = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        checksum += id->AsInteger() + title->AsString().size() + added->AsString().size();
    out << "scroll First to Eof reading 3 fields: " << timer.elapsed() << " ms (checksum " << checksum
        << ")\n";

    timer.restart();
    int found = 0;
    for (int key = 1; key <= RowCount; key += RowCount / 20)
        found += ds.Locate(u"IDNO"_s, key) ? 1 : 0;
    out << "locate by key, 20 keys spread over the rows: " << timer.elapsed() << " ms (" << found
        << " found)\n";

    timer.restart();
    ds.setIndexFieldNames(u"TEXT1;IDNO"_s);
    out << "local index on a text and the key: " << timer.elapsed() << " ms\n";

    out << "peak resident memory: " << statusKilobytes("VmHWM:") / 1024 << " MiB\n";
    return found == 20 ? 0 : 1;
}

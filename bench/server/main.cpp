// Figures of the server's data path on a fresh data folder:
//  - opening 10,000 LIBRARY rows through "DataSetProvider1" (ExecSQL, DSProvider.Open
//    and decoding the packet) beside Firebird's isql-fb reading the same rows from
//    the same database;
//  - applying a change log of 1,000 edited rows.

#include "platform/dataset/DataPacket.h"
#include "server/LibraryServer.h"
#include "server/LibraryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

// Rows fills LIBRARY, EditedRows is how many rows one delta changes, and each median is taken over
// Runs timings.
constexpr int Rows = 10000;
constexpr int EditedRows = 1000;
constexpr int Runs = 5;

QTextStream out(stdout);

// Runs one command on the in-process session. The results land in values after the arguments: the
// packet at index 1 for DSProvider.Open, the apply result at index 3 for ApplyUpdates. On failure
// it prints "command: error" and returns false.
bool call(remote::Session& session, const QString& command, QVariantList& values)
{
    QString error;
    if (session.call(command, values, &error))
        return true;
    out << command << ": " << error << Qt::endl;
    return false;
}

const QString FillLibrary = QStringLiteral(
    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
    "INSERT INTO LIBRARY (IDNO, TITLE, AUTHOR, ISBN, TYPE, CATEGORY, PUBLISHER, PRICE, SUBJECT1, SUBJECTS, NOTES, "
    "USER1, CUSTOM1) VALUES (0, 'A title of some length, number ' || :I, 'Author ' || MOD(:I, 97), "
    "'978' || LPAD(:I, 10, '0'), 'Book', 'Fiction', 'Publisher ' || MOD(:I, 13), 12.5, 'Subject', "
    "'Subject; Other subject', 'Notes about the item ' || :I, 'user', 'custom'); I = I + 1; END END");

// Sorts a copy. With Runs = 5 the element at index 2 is the middle one; for an even count it is
// the upper of the two middles. The list must not be empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds to open all rows through the provider, median of Runs.
// Prepares `sql` on "DataSetProvider1" and opens it into `packet`.
bool openPacket(remote::Session& session, const QString& sql, dataset::DataPacket* packet)
{
    // The && chain stops at the first failure, so a failed prepare never opens and a failed open
    // is never decoded.
    QVariantList prepare{sql};
    QVariantList open{QStringLiteral("DataSetProvider1")};
    QString error;
    return call(session, QStringLiteral("TServerMethods1.ExecSQL"), prepare)
        && call(session, QStringLiteral("DSProvider.Open"), open)
        && dataset::decodePacket(open.value(1).toByteArray(), packet, &error);
}

// Each timing covers preparing, opening and decoding. rowCount keeps the last run's count, and the
// first failure returns -1.
double timeProviderOpen(remote::Session& session, int* rowCount)
{
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        dataset::DataPacket packet;
        if (!openPacket(session, QStringLiteral("SELECT * FROM LIBRARY"), &packet))
            return -1;
        times.append(double(timer.nsecsElapsed()) / 1e6);
        *rowCount = int(packet.rows.size());
    }
    return median(times);
}

// Milliseconds for isql-fb to read and print the same rows, median of Runs.
double timeIsql(const QString& database)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    // Without isql-fb on the path, the figure is -1 and main exits with 1.
    if (isql.isEmpty())
        return -1;
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        QProcess process;
        // Output is discarded, so the pipe cannot fill up. Closing the write channel after the
        // query ends isql's input, so it exits.
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
        process.write("SELECT * FROM LIBRARY;\n");
        process.closeWriteChannel();
        // A run that takes longer than two minutes, or exits with a nonzero code, makes the whole
        // figure -1.
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return -1;
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Milliseconds to apply EditedRows title changes in one change log.
double timeApply(remote::Session& session)
{
    dataset::DataPacket packet;
    // Opens only the first EditedRows rows, for example "ROWS 1 TO 1000", so the delta has exactly
    // that many changes.
    if (!openPacket(session, QStringLiteral("SELECT * FROM LIBRARY ROWS 1 TO %1").arg(EditedRows), &packet))
        return -1;
    const int title = packet.indexOf(QStringLiteral("TITLE"));
    dataset::Delta delta{packet.fields, {}};
    for (const dataset::Row& row : std::as_const(packet.rows)) {
        // Each change starts with the original and current both equal to the row and no column
        // assigned. Only TITLE then gets " (edited)" and its assigned flag.
        dataset::Change change{dataset::Change::Modify, row, row, QList<bool>(packet.fields.size(), false)};
        change.current[title] = QString(row[title].toString() + QStringLiteral(" (edited)"));
        change.assigned[title] = true;
        delta.changes.append(change);
    }
    QElapsedTimer timer;
    // The timer starts after the delta is built, so the figure covers encoding, applying and
    // decoding the result.
    timer.start();
    QVariantList apply{QStringLiteral("DataSetProvider1"), dataset::encodeDelta(delta), 0};
    dataset::ApplyResult result;
    QString error;
    // Any row the server rejects (errorCount above 0) also counts as failure.
    if (!call(session, QStringLiteral("DSProvider.ApplyUpdates"), apply)
        || !dataset::decodeApplyResult(apply.value(3).toByteArray(), &result, &error) || result.errorCount != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // The data folder lives in a temporary directory, so each run prepares fresh databases.
    const server::ServerPaths paths(folder.path());
    QString error;
    if (!server::LibraryStore(paths).prepare(&error)) {
        out << error << Qt::endl;
        return 1;
    }
    server::LibraryServer server(paths);
    // The login uses station code "L" with an empty user and password.
    auto session = server.login(remote::Credentials{QStringLiteral("L"), QString(), QString()},
                                QStringLiteral("127.0.0.1"), &error);
    QVariantList fill{FillLibrary.arg(Rows)};
    if (!session || !call(*session, QStringLiteral("TServerMethods1.ExecSQLDirect"), fill))
        return 1;

    int rowCount = 0;
    const double providerMs = timeProviderOpen(*session, &rowCount);
    const double applyMs = timeApply(*session);
    // isql-fb needs the database to itself: the embedded engine opens it exclusively.
    session.reset();
    const double isqlMs = timeIsql(paths.mainDatabase());

    out << "open " << rowCount << " LIBRARY rows through DataSetProvider1: " << providerMs << " ms (median of "
        << Runs << ")" << Qt::endl;
    out << "isql-fb reading the same rows:               " << isqlMs << " ms (median of " << Runs << ")"
        << Qt::endl;
    // The ratio is printed only when both figures succeeded; a failed figure is -1.
    if (providerMs > 0 && isqlMs > 0)
        out << "ratio provider / isql-fb: " << QString::number(providerMs / isqlMs, 'f', 2) << Qt::endl;
    out << "apply " << EditedRows << " edited rows: " << applyMs << " ms" << Qt::endl;
    return providerMs > 0 && applyMs > 0 && isqlMs > 0 ? 0 : 1;
}

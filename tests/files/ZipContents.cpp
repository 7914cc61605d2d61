/*
 * Reads a zip package held in memory back into a map from entry name to contents, so tests can
 * compare what was packed.
 */
#include "ZipContents.h"

#include <QBuffer>
#include <quazip.h>
#include <quazipfile.h>

QMap<QString, QByteArray> zipEntries(const QByteArray& zip) {
    QMap<QString, QByteArray> entries;
    // QBuffer needs a non-const array, hence the copy.
    QByteArray copy = zip;
    QBuffer buffer(&copy);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFile entry(&archive);
        if (entry.open(QIODevice::ReadOnly))
            entries.insert(archive.getCurrentFileName(), entry.readAll());
    }
    return entries;
}

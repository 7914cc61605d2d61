#pragma once
// Reading a zip package back in tests.

#include <QByteArray>
#include <QMap>
#include <QString>

// Entry name -> contents; empty when `zip` is not a readable archive.
QMap<QString, QByteArray> zipEntries(const QByteArray& zip);

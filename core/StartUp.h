#pragma once
// The pieces of the start-up sequence that stand on their own: the connection
// file, the short date format and the library list.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The program's short date format (Qt notation) for every date shown or typed.
inline QString ShortDateFormat;

// The format with a one-digit month widened to two digits and the year to four,
// for the three orders month-day-year, day-month-year and year-month-day written
// with `separator`; any other format comes back unchanged.
QString NormalizeShortDateFormat(const QString& format, QChar separator);
// Sets ShortDateFormat from the locale's short date format, normalised.
void InitShortDateFormat();

// lib_clnt.ini: from the per-user config folder when it is there, else beside
// the program.
QString ConnectionFilePath();

struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    QString port = QStringLiteral("1230");
    QString userId;
};
// Reads the connection file's lines: Host and Port only when it has more than two
// lines, Userid only when it has more than three; a missing key or an empty value
// keeps the default. A missing or unreadable file gives the defaults.
ConnectionSettings ReadConnectionFile(const QString& path);
// The same on the file's lines.
ConnectionSettings ConnectionSettingsFromLines(const QStringList& lines);

// The library lists from the rows (DB_NAME, DB_FILE) of DBS: the main library
// "db.fdb" first, under its stored name when a row names it, then every other
// file once, under the name of its first row. Answers whether a row named the
// main library.
bool BuildLibraryLists(const QList<QPair<QString, QString>>& rows, QStringList* names, QStringList* files);

#pragma once
// Plain text files as the program reads and writes them: a byte-order mark is
// honoured when present, otherwise the bytes are taken as UTF-8, or as Latin-1
// when they are not valid UTF-8. Files are written as UTF-8 without a mark.

#include <QString>
#include <QStringList>

// The whole file as text; empty with *ok false when it cannot be read.
QString readTextFile(const QString& path, bool* ok = nullptr);

// Decodes file contents by the rules above.
QString decodeText(const QByteArray& bytes);

// Replaces the file with `text` in one step: the text goes to a temporary file
// that is renamed over the old one, so a crash never leaves half a file.
bool writeTextFile(const QString& path, const QString& text, QString* error = nullptr);

// The lines of `text`, split at CR LF, LF or CR; a line end at the very end
// does not add an empty last line.
QStringList textLines(const QString& text);

// `lines` joined by CR LF, each line ended by one.
QString joinCrLf(const QStringList& lines);

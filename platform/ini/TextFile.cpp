/*
 * Reads and writes whole text files. decodeText picks the decoding for readTextFile, and
 * writeTextFile writes UTF-8 through QSaveFile. textLines and joinCrLf split and join the lines,
 * so a file that is read and written back keeps one entry per line, each ended by CR LF.
 */
#include "platform/ini/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

QString decodeText(const QByteArray& bytes)
{
    // When a byte-order mark is present, it decides the encoding.
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // On any invalid UTF-8 sequence the whole content is decoded again as Latin-1, which accepts
    // every byte.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString readTextFile(const QString& path, bool* ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? decodeText(file.readAll()) : QString();
}

bool writeTextFile(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) == bytes.size() && file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

QStringList textLines(const QString& text)
{
    QString normal = text;
    normal.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // Examples: "a\nb\n" gives "a" and "b"; an empty text gives no lines; a text of only "\n"
    // gives one empty line.
    if (normal.endsWith(u'\n'))
        normal.chop(1);
    if (normal.isEmpty() && text.isEmpty())
        return {};
    return normal.split(u'\n');
}

QString joinCrLf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n";
    return text;
}

/*
 * Supplies start-up settings that need no open window. It derives the program's short date format
 * from the locale, widening the month to two digits and the year to four. It finds the connection
 * file and reads Host, Port and Userid from its lines. It builds the library name and file lists
 * from DBS rows. ShortDateFormat holds the locale-derived value only after InitShortDateFormat has
 * run.
 */
#include "core/StartUp.h"

#include "core/Folders.h"
#include "platform/ini/TextFile.h"

#include <QFile>
#include <QLocale>
#include <QStandardPaths>

QString NormalizeShortDateFormat(const QString& format, QChar separator)
{
    const QString s(separator);
    const QString lower = format.toLower();
    // Each pattern has its "-" replaced by the separator and is compared with the lower-cased
    // format, so "m" in a pattern matches both "M" and "m". With separator ".", "dd.M.yyyy" lowers
    // to "dd.m.yyyy" and matches "dd-m-yyyy".
    auto is = [&](std::initializer_list<const char*> parts) {
        for (const char* p : parts) {
            QString pattern;
            for (const char* c = p; *c; ++c)
                pattern += *c == '-' ? s : QString(QLatin1Char(*c));
            if (lower == pattern)
                return true;
        }
        return false;
    };
    // For example "M/dd/yy" with separator "/" becomes "MM/dd/yyyy"; a one-letter day such as
    // "M/d/yy" matches no pattern and is returned unchanged.
    if (is({"m-dd-yy", "m-dd-yyyy"}))
        return QStringLiteral("MM") + s + QStringLiteral("dd") + s + QStringLiteral("yyyy");
    if (is({"dd-m-yy", "dd-m-yyyy"}))
        return QStringLiteral("dd") + s + QStringLiteral("MM") + s + QStringLiteral("yyyy");
    if (is({"yy-m-dd", "yyyy-m-dd"}))
        return QStringLiteral("yyyy") + s + QStringLiteral("MM") + s + QStringLiteral("dd");
    return format;
}

void InitShortDateFormat()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The first non-letter character is taken as the separator, so "dd.MM.yyyy" gives "."; "/" is
    // used only when the format has no such character.
    QChar separator = u'/';
    for (QChar c : format) {
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    }
    ShortDateFormat = NormalizeShortDateFormat(format, separator);
}

QString ConnectionFilePath()
{
    const QString name = QStringLiteral("lib_clnt.ini");
    const QString user =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') + name;
    return QFile::exists(user) ? user : ProgramDir() + name;
}

ConnectionSettings ConnectionSettingsFromLines(const QStringList& lines)
{
    // A name is the part before the first "=", compared without case and
    // without trimming; the first line of that name wins.
    auto value = [&lines](const QString& name) {
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(eq + 1);
        }
        return QString();
    };
    ConnectionSettings settings;
    auto take = [&value](QString& target, const char* name) {
        const QString v = value(QLatin1String(name));
        if (!v.isEmpty())
            target = v;
    };
    if (lines.size() > 2) {
        take(settings.host, "Host");
        take(settings.port, "Port");
    }
    if (lines.size() > 3)
        take(settings.userId, "Userid");
    return settings;
}

ConnectionSettings ReadConnectionFile(const QString& path)
{
    bool ok = false;
    const QString text = readTextFile(path, &ok);
    return ConnectionSettingsFromLines(ok ? textLines(text) : QStringList());
}

// Files are compared without case for duplicates, but the main file only by exact text. So a row
// with "DB.FDB" is skipped as a duplicate of "db.fdb" and does not rename the main library. When
// several rows name "db.fdb", the last one's name ends up in names[0].
bool BuildLibraryLists(const QList<QPair<QString, QString>>& rows, QStringList* names, QStringList* files)
{
    const QString mainFile = QStringLiteral("db.fdb");
    *names = {QStringLiteral("Main Library")};
    *files = {mainFile};
    bool found = false;
    for (const auto& [name, file] : rows) {
        if (!files->contains(file, Qt::CaseInsensitive)) {
            names->append(name);
            files->append(file);
        }
        if (file == mainFile) {
            found = true;
            (*names)[0] = name;
        }
    }
    return found;
}

/*
 * Splits a client's name at both slash and backslash and keeps the last part. It refuses names
 * whose last part names no file, that hold a ".." part anywhere, or that hold control characters.
 */
#include "server/files/SafeName.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace server::files {

bool bareFileName(const QString& name, QString* bare, QString* error) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = name.split(separators);
    const QString last = parts.last();
    const auto refuse = [&](const QString& why) {
        *error = u"The file name \"%1\" is refused: %2."_s.arg(name, why);
        return false;
    };
    if (last.isEmpty() || last == u"." || last == u"..")
        return refuse(u"it names no file"_s);
    // All parts are checked, so "a/../b" is refused even though its last part "b" would pass.
    if (parts.contains(u".."_s))
        return refuse(u"it leads out of the folder"_s);
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return refuse(u"it holds control characters"_s);
    }
    *bare = last;
    return true;
}

} // namespace server::files

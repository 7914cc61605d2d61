/*
 * Wraps text in quotes and doubles each quote inside it, so it's becomes 'it''s'.
 */
#include "server/db/SqlQuote.h"

namespace server::db {

QString quotedLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

QString quotedIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace server::db

/*
 * Turns a status vector into text by letting fb_interpret walk it, one message line per call.
 */
#include "server/db/FbStatus.h"

#include <QStringList>

namespace server::db {

QString FbStatus::message() const
{
    QStringList lines;
    const ISC_STATUS* cursor = vector;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines.append(QString::fromUtf8(buffer));
    return lines.join(u'\n');
}

} // namespace server::db

/*
 * Reads the station logins from the first OPTIONS row of the main library and checks a user name
 * and password against them. A user name is a station letter, L, A, S or I, followed by that
 * station's id. For example, "Aclerk" is checked against ADD_ID and ADD_PASS. When no station has
 * an id stored, every login is accepted.
 */
#include "server/StationLogins.h"

#include "server/db/FbDatabase.h"

#include <array>

namespace server {

namespace {

struct StationColumns {
    char16_t station;
    const char* idColumn;
    const char* passwordColumn;
};

constexpr std::array<StationColumns, 4> Stations{{
    {u'L', "ADMIN_ID", "ADMIN_PASS"},
    {u'A', "ADD_ID", "ADD_PASS"},
    {u'S', "SEARCH_ID", "SEARCH_PASS"},
    {u'I', "IO_ID", "IO_PASS"},
}};

} // namespace

bool StationLogins::load(db::FbDatabase& main, StationLogins* logins, QString* error)
{
    dataset::DataPacket packet;
    if (!main.query(QStringLiteral("SELECT * FROM OPTIONS ROWS 1"), &packet, error))
        return false;
    // If OPTIONS has no rows, no logins are stored, and accepts then lets every login through.
    logins->logins_.clear();
    if (packet.rows.isEmpty())
        return true;
    const dataset::Row& row = packet.rows.first();
    for (const StationColumns& s : Stations) {
        const int id = packet.indexOf(QLatin1String(s.idColumn));
        const int password = packet.indexOf(QLatin1String(s.passwordColumn));
        logins->set(QChar(s.station), Login{row.value(id).toString(), row.value(password).toString()});
    }
    return true;
}

bool StationLogins::accepts(const QString& user, const QString& password) const
{
    const bool anyStored = std::any_of(logins_.cbegin(), logins_.cend(), [](const Login& l) { return !l.id.isEmpty(); });
    if (!anyStored)
        return true;
    if (user.isEmpty())
        return false;
    // The first character selects the station, and the match is case-sensitive: a user name
    // starting with "a" matches no station and is refused.
    const auto stored = logins_.constFind(user.front());
    if (stored == logins_.cend())
        return false;
    // A station whose id is empty accepts any password.
    if (stored->id.isEmpty())
        return true;
    // The rest of the user name must equal the stored id exactly; for example, "Lroot" matches a
    // stored ADMIN_ID of "root".
    return user.mid(1) == stored->id && password == stored->password;
}

} // namespace server

#pragma once
// The station logins stored in the main library's OPTIONS row and the check of a
// client's credentials against them. The first letter of the user names the station:
// "L" administrator, "A" data entry, "S" search, "I" check-in/out; the rest is the
// user id. A station whose id is empty accepts every login; while no id is stored at
// all, every login is accepted.

#include <QHash>
#include <QString>

namespace server {

namespace db {
class FbDatabase;
}

class StationLogins {
public:
    struct Login {
        QString id;
        QString password;
    };

    // Reads the logins from the OPTIONS row of `main` (none when the table is empty).
    static bool load(db::FbDatabase& main, StationLogins* logins, QString* error);

    void set(QChar station, const Login& login) { logins_.insert(station, login); }
    bool accepts(const QString& user, const QString& password) const;

private:
    QHash<QChar, Login> logins_;
};

} // namespace server

#pragma once
// Which library databases the server's connections and jobs are using, so that a
// library is never deleted or replaced by a restore under another connection's feet.
// Connections run in their own threads; every member is thread-safe.
//
// A connection calls acquire() before it attaches to a library database and release()
// after it detached. While a library is being replaced (beginReplace() until
// finishReplace()), acquire() waits.

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

namespace server::files {

class LibraryRegistry {
public:
    // The registry of the server's connections, shared by all of them.
    static LibraryRegistry& shared();

    void acquire(const QString& database);
    void release(const QString& database);

    // Marks the library as being replaced when no more than `ownUses` uses are open
    // (the caller's own); false, changing nothing, when others use it or it is being
    // replaced already.
    bool beginReplace(const QString& database, int ownUses);
    void finishReplace(const QString& database);

private:
    static QString key(const QString& database);

    QMutex mutex_;
    QWaitCondition replaced_;
    QHash<QString, int> uses_;
    QSet<QString> replacing_;
};

} // namespace server::files

/*
 * Counts the open uses of each library database and marks the databases being replaced, all under
 * one mutex. Paths are keyed by their cleaned absolute form, so "lib/../lib/a.db" and "lib/a.db"
 * share one count. acquire blocks while its key is marked, and finishReplace clears the mark and
 * wakes every waiter.
 */
#include "server/files/LibraryRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace server::files {

LibraryRegistry& LibraryRegistry::shared() {
    static LibraryRegistry registry;
    return registry;
}

QString LibraryRegistry::key(const QString& database) {
    return QDir::cleanPath(QFileInfo(database).absoluteFilePath());
}

void LibraryRegistry::acquire(const QString& database) {
    const QString name = key(database);
    QMutexLocker lock(&mutex_);
    // This is a loop, not a single wait, because each woken waiter must check again: another
    // beginReplace may have marked the same key before it ran.
    while (replacing_.contains(name))
        replaced_.wait(&mutex_);
    ++uses_[name];
}

void LibraryRegistry::release(const QString& database) {
    const QString name = key(database);
    QMutexLocker lock(&mutex_);
    if (--uses_[name] <= 0)
        uses_.remove(name);
}

bool LibraryRegistry::beginReplace(const QString& database, int ownUses) {
    const QString name = key(database);
    QMutexLocker lock(&mutex_);
    if (replacing_.contains(name) || uses_.value(name) > ownUses)
        return false;
    replacing_.insert(name);
    return true;
}

void LibraryRegistry::finishReplace(const QString& database) {
    const QString name = key(database);
    QMutexLocker lock(&mutex_);
    replacing_.remove(name);
    replaced_.wakeAll();
}

} // namespace server::files

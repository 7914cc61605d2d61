#pragma once
// Runs the server's long jobs (backups and restores) one at a time on a worker thread,
// so that the call that schedules one returns at once and two jobs never work on the
// same library together.

#include <QThreadPool>
#include <functional>

namespace server::files {

class JobQueue {
public:
    // The queue of backup and restore jobs, shared by every connection.
    static JobQueue& backups();

    JobQueue();
    void schedule(std::function<void()> job);
    // Waits until every scheduled job has ended; false when `msecs` ran out first.
    bool waitForIdle(int msecs = -1);

private:
    QThreadPool pool_;
};

} // namespace server::files

/*
 * A QThreadPool capped at one thread runs scheduled jobs one at a time; backups() gives the shared
 * instance.
 */
#include "server/files/JobQueue.h"

namespace server::files {

JobQueue& JobQueue::backups() {
    static JobQueue queue;
    return queue;
}

JobQueue::JobQueue() {
    pool_.setMaxThreadCount(1);
}

void JobQueue::schedule(std::function<void()> job) {
    pool_.start(std::move(job));
}

bool JobQueue::waitForIdle(int msecs) {
    return pool_.waitForDone(msecs);
}

} // namespace server::files

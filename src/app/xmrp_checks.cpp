// The stream checks behind the grid's "stored" and "unpacked" columns. They are made on a
// worker thread after the grid shows a package, so opening stays quick; the results come back
// to this thread by a queued call, tagged with the run's number, and only the newest run's are
// shown.

#include "xmrp.h"

#include "entrymodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

using namespace pakscope;

TXMRP::~TXMRP() {
    settleStreamChecks(true, true);
    for (const QPointer<QThread>& thread : m_healthRuns)
        if (thread) thread->wait();
}

void TXMRP::settleStreamChecks(bool stop, bool wait) {
    // Lets go of the runs that have ended (of all of them, waiting for each, when `wait`), after
    // telling every run to stop when `stop`.
    if (stop)
        for (const std::unique_ptr<CheckRun>& run : m_checkRuns)
            run->stop = true;
    std::erase_if(m_checkRuns, [wait](const std::unique_ptr<CheckRun>& run) {
        if (!wait && !run->done) return false;
        run->thread.join();
        return true;
    });
}

void TXMRP::finishStreamChecks() {
    settleStreamChecks(false, true);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TXMRP::startStreamChecks() {
    settleStreamChecks(true, false);
    const std::uint64_t generation = ++m_checkGeneration;
    m_checksPending = true;
    auto run = std::make_unique<CheckRun>();
    CheckRun* const self = run.get();
    std::vector<EntryRecord> entries = m_package.catalogue.entries;
    run->thread = std::thread(
        [this, self, generation, package = m_packageFile, entries = std::move(entries)] {
            // Below the window's own thread, so a package's first paint never waits for its checks;
            // the check's workers are started from here and share the lower priority.
            (void)setpriority(PRIO_PROCESS, id_t(gettid()), 10);
            health::StreamChecks result = health::CheckStreams(*package, entries, &self->stop);
            if (result.complete) {
                auto checks =
                    std::make_shared<std::vector<health::StreamCheck>>(std::move(result.checks));
                // The window outlives the call: its destructor waits for this thread.
                QMetaObject::invokeMethod(
                    this, [this, generation, checks] { showStreamChecks(generation, checks); },
                    Qt::QueuedConnection);
            }
            self->done = true;
        });
    m_checkRuns.push_back(std::move(run));
}

void TXMRP::showStreamChecks(std::uint64_t generation,
                             std::shared_ptr<std::vector<health::StreamCheck>> checks) {
    settleStreamChecks(false, false);
    if (generation != m_checkGeneration) return;
    m_checksPending = false;
    m_entries->setChecks(m_package.catalogue.entries, std::move(*checks));
    if (!m_userSizedColumns) fitGridColumns();
    emit streamChecksShown();
}

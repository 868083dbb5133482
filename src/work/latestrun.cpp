#include "latestrun.h"

#include <QCoreApplication>

#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// The niceness of the threads of a run below the window's thread.
constexpr int kBelowNice = 10;
}  // namespace

LatestRun::LatestRun(QObject* owner, Priority priority) : QObject(owner), m_priority(priority) {
    // Runs that were told to stop may still be ending when the next one starts: room for a
    // few, so the newest never queues behind them.
    m_pool.setMaxThreadCount(8);
}

LatestRun::~LatestRun() {
    stop();
    m_pool.waitForDone();
}

std::shared_ptr<LatestRun::Run> LatestRun::begin() {
    stop();
    m_newest = std::make_shared<Run>();
    m_newest->number = ++m_number;
    m_pending = true;
    return m_newest;
}

void LatestRun::launch(const std::shared_ptr<Run>& run, std::function<void()> body) {
    const bool below = m_priority == Below;
    m_pool.start([this, run, below, body = std::move(body)] {
        // Linux keeps niceness per thread and new threads inherit it: a pool thread once
        // lowered stays lowered, which suits a pool that only ever runs this kind of work.
        if (below) (void)setpriority(PRIO_PROCESS, id_t(gettid()), kBelowNice);
        if (!run->stop) body();
        // Queued after the delivery, so a wait that ends here has its result.
        QMetaObject::invokeMethod(
            this, [this, run] { ended(run); }, Qt::QueuedConnection);
    });
}

void LatestRun::finish(const std::shared_ptr<Run>& run, std::function<void()> deliver) {
    // The queued call dies with this object, whose destructor waits for the pool first.
    QMetaObject::invokeMethod(
        this,
        [this, run, deliver = std::move(deliver)] {
            if (run != m_newest || run->stop) return;
            m_pending = false;
            deliver();
        },
        Qt::QueuedConnection);
}

void LatestRun::ended(const std::shared_ptr<Run>& run) {
    run->ended = true;
    if (m_waitLoop && run == m_waitedFor) m_waitLoop->quit();
}

void LatestRun::waitResponsive(QEventLoop::ProcessEventsFlags flags) {
    if (!m_newest || m_newest->ended) return;
    // A wait begun from within this one's loop takes over until it returns.
    QEventLoop loop;
    QEventLoop* const outerLoop = std::exchange(m_waitLoop, &loop);
    std::shared_ptr<Run> outerRun = std::exchange(m_waitedFor, m_newest);
    loop.exec(flags);
    m_waitLoop = outerLoop;
    m_waitedFor = std::move(outerRun);
    if (m_waitLoop && m_waitedFor->ended) m_waitLoop->quit();
}

void LatestRun::leaveWait() {
    if (m_waitLoop) m_waitLoop->quit();
}

void LatestRun::stop() {
    if (m_newest) m_newest->stop = true;
    m_pending = false;
}

void LatestRun::wait() {
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

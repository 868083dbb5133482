#pragma once
// Background work for a window, of which only the newest run counts. start() runs `work` on a
// thread of the object's own pool and hands its result to `deliver` on the owner's thread, by
// a queued call; starting another run first tells the runs under way to stop (`work` sees the
// flag it is given) and drops whatever they still return. The destructor stops and waits for
// every run, so a run never outlives the window that started it.
//
//   LatestRun m_checks{this, LatestRun::Below};
//   m_checks.start<Report>([file](const std::atomic<bool>& stop) { return Check(*file, &stop); },
//                          [this](Report r) { show(r); });
//
// Delivery needs the owner's thread to run its event loop; wait() delivers at once (tests and
// measurements). A window that must have the result before it goes on (a progress dialog over
// the run) calls waitResponsive(): its events go on meanwhile, in a local event loop.
//
//   m_packing.start<WriteResult>([&](const std::atomic<bool>&) { return Write(...); },
//                                [&](WriteResult got) { r = got; });
//   m_packing.waitResponsive();  // r is delivered

#include <QEventLoop>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class LatestRun : public QObject {
public:
    // Below: the runs' threads take a lower scheduling priority (and the threads they start
    // inherit it), so the window's own thread is never kept waiting by them.
    enum Priority { Normal, Below };
    explicit LatestRun(QObject* owner, Priority priority = Normal);
    ~LatestRun() override;
    LatestRun(const LatestRun&) = delete;
    LatestRun& operator=(const LatestRun&) = delete;

    template <class Result>
    void start(std::function<Result(const std::atomic<bool>& stop)> work,
               std::function<void(Result)> deliver) {
        auto run = begin();
        launch(run, [this, run, work = std::move(work), deliver = std::move(deliver)] {
            auto result = std::make_shared<Result>(work(run->stop));
            finish(run, [deliver, result] { deliver(std::move(*result)); });
        });
    }

    // Tells every run under way to stop; none of them delivers.
    void stop();
    // Waits for every run under way to end, then delivers the newest's result if it has one.
    void wait();
    // Runs a local event loop with `flags` until the newest run has ended: delivered, or
    // stopped and ended. Returns at once when there is none under way.
    void waitResponsive(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    // Makes a waitResponsive() under way return now (to wait again with other flags, say).
    void leaveWait();
    // The newest run has not delivered yet (nor been stopped).
    [[nodiscard]] bool pending() const { return m_pending; }

private:
    struct Run {
        std::atomic<bool> stop{false};
        std::uint64_t number = 0;
        bool ended = false;  // on the owner's thread, once the run's work is over
    };
    std::shared_ptr<Run> begin();
    void launch(const std::shared_ptr<Run>& run, std::function<void()> body);
    // Called on the pool thread: queues `deliver` for the owner's thread, where it runs only
    // if `run` is still the newest.
    void finish(const std::shared_ptr<Run>& run, std::function<void()> deliver);
    // On the owner's thread, after the run's delivery (if any): ends a wait for it.
    void ended(const std::shared_ptr<Run>& run);

    QThreadPool m_pool;
    Priority m_priority;
    std::shared_ptr<Run> m_newest;
    std::uint64_t m_number = 0;
    bool m_pending = false;
    QEventLoop* m_waitLoop = nullptr;
    std::shared_ptr<Run> m_waitedFor;
};

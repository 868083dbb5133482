// The newest run wins: older runs are told to stop and never deliver; the owner's end waits.

#include "work/latestrun.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <future>

class LatestRunTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheNewestDelivers() {
        QObject owner;
        LatestRun runs(&owner);
        // The first run blocks until it was told to stop, so it is surely under way when the
        // second one starts.
        std::promise<void> firstStarted;
        std::atomic<bool> firstSawStop{false};
        QList<int> delivered;
        runs.start<int>(
            [&](const std::atomic<bool>& stop) {
                firstStarted.set_value();
                while (!stop)
                    QThread::yieldCurrentThread();
                firstSawStop = true;
                return 1;
            },
            [&](int v) { delivered << v; });
        firstStarted.get_future().wait();
        QVERIFY(runs.pending());
        runs.start<int>([](const std::atomic<bool>&) { return 2; }, [&](int v) { delivered << v; });
        runs.wait();
        QVERIFY(firstSawStop);
        QCOMPARE(delivered, QList<int>{2});
        QVERIFY(!runs.pending());
    }

    void stoppedRunDeliversNothing() {
        QObject owner;
        LatestRun runs(&owner, LatestRun::Below);
        bool delivered = false;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        runs.start<int>(
            [released](const std::atomic<bool>&) {
                released.wait();
                return 0;
            },
            [&](int) { delivered = true; });
        runs.stop();
        release.set_value();
        runs.wait();
        QVERIFY(!delivered);
        QVERIFY(!runs.pending());
    }

    void waitResponsiveKeepsTheEventsGoingUntilTheRunEnds() {
        // The run ends only when an event on the owner's thread lets it, so the wait must
        // run the events; it returns with the result delivered.
        QObject owner;
        LatestRun runs(&owner);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        QList<int> delivered;
        runs.start<int>(
            [released](const std::atomic<bool>&) {
                released.wait();
                return 7;
            },
            [&](int v) { delivered << v; });
        QTimer::singleShot(0, &owner, [&] { release.set_value(); });
        runs.waitResponsive();
        QCOMPARE(delivered, QList<int>{7});
        QVERIFY(!runs.pending());
        runs.waitResponsive();  // nothing under way: returns at once
    }

    void waitResponsiveEndsForAStoppedRunAndWhenLeft() {
        QObject owner;
        LatestRun runs(&owner);
        bool delivered = false;
        runs.start<int>(
            [](const std::atomic<bool>& stop) {
                while (!stop)
                    QThread::yieldCurrentThread();
                return 0;
            },
            [&](int) { delivered = true; });
        // Left first: the run is still under way.
        QTimer::singleShot(0, &owner, [&] { runs.leaveWait(); });
        runs.waitResponsive(QEventLoop::ExcludeUserInputEvents);
        QVERIFY(runs.pending());
        // Then stopped from the owner's thread: the wait ends once the run has.
        QTimer::singleShot(0, &owner, [&] { runs.stop(); });
        runs.waitResponsive();
        QVERIFY(!delivered);
        QVERIFY(!runs.pending());
    }

    void destructionWaitsForTheRun() {
        std::atomic<bool> ended{false};
        std::promise<void> started;
        {
            QObject owner;
            auto* runs = new LatestRun(&owner);
            runs->start<int>(
                [&](const std::atomic<bool>& stop) {
                    started.set_value();
                    while (!stop)
                        QThread::yieldCurrentThread();
                    ended = true;
                    return 0;
                },
                [](int) {});
            started.get_future().wait();
        }  // the owner deletes the runs, which stop and wait
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(LatestRunTest)
#include "test_latestrun.moc"

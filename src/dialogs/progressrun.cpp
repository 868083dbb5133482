/*
 * Holds its caller in a local event loop, under a progress dialog, until the runner has nothing
 * pending. A timer repeats the frame step, which copies the figures into the dialog and passes a
 * cancel back through them. CancelEveryProgress sets a flag that is not cleared again, so later
 * runs are cancelled by their first frame.
 */
#include "progressrun.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
// About a frame: how often the figures are shown and Cancel is carried over.
constexpr auto kFrame = std::chrono::milliseconds(15);

// Both only ever touched on the windows' thread.
bool g_cancelEvery = false;
int g_underWay = 0;
}  // namespace

void CancelEveryProgress() {
    g_cancelEvery = true;
}

bool ProgressUnderWay() {
    return g_underWay > 0;
}

void ShowProgressUntilDone(const ProgressSetup& setup, ProgressFigures& figures) {
    QProgressDialog progress(setup.label, setup.cancelText, 0, 1, setup.parent);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool shown = progress.isVisible();
    const auto frame = [&] {
        // A range of 0 to 0 would make Qt show a busy indicator, so the maximum is at least 1.
        progress.setMaximum(int(std::max<std::size_t>(figures.total, 1)));
        progress.setValue(int(std::min(figures.done.load(), figures.total.load())));
        if (setup.hook) setup.hook(progress);
        if (progress.wasCanceled() || g_cancelEvery) figures.cancelled = true;
        // When the dialog has appeared or gone, the wait is ended so that the loop below picks its
        // event flags anew.
        if (progress.isVisible() != shown) setup.runner.leaveWait();
    };
    ++g_underWay;
    QTimer frames;
    frames.setInterval(kFrame);
    QObject::connect(&frames, &QTimer::timeout, &progress, frame);
    frame();
    frames.start();
    while (setup.runner.pending()) {
        shown = progress.isVisible();
        setup.runner.waitResponsive(shown ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
    }
    frames.stop();
    --g_underWay;
    QApplication::restoreOverrideCursor();
    progress.reset();
}

#pragma once
// A long piece of work (packing, saving) on a thread of a LatestRun, under a modal progress
// dialog with Cancel. The window's thread only shows the figures and carries Cancel over, once
// a frame, so neither the work nor a slow disk holds the window up; until the dialog shows,
// input waits, and once it shows it takes the input, so nothing can change under the work.
//
//   WriteResult r = RunWithProgress<WriteResult>(
//       {this, m_packing, tr("Packing"), tr("Cancel"), m_progressHook},
//       [&](const WorkProgress& report) { return Write(..., report); });

#include "work/latestrun.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

class QProgressDialog;
class QWidget;

// What the work reports: done of total; false once Cancel was pressed.
using WorkProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct ProgressSetup {
    QWidget* parent = nullptr;
    LatestRun& runner;
    QString label;
    QString cancelText;
    // Called once a frame with the dialog (tests press Cancel through it).
    std::function<void(QProgressDialog&)> hook;
};

// The figures the work reports and the window shows.
struct ProgressFigures {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{1};
    std::atomic<bool> cancelled{false};
};

// Shows the dialog over the newest run of `setup.runner` until it has delivered.
void ShowProgressUntilDone(const ProgressSetup& setup, ProgressFigures& figures);

// The program is ending (a SIGTERM, say): every run under a progress dialog, and every one
// started from now on, is told Cancel as if the person had pressed it.
void CancelEveryProgress();
// A progress dialog is open, its run not yet delivered (its local event loop still runs).
[[nodiscard]] bool ProgressUnderWay();

template <class Result>
Result RunWithProgress(const ProgressSetup& setup,
                       std::function<Result(const WorkProgress& report)> work) {
    ProgressFigures figures;
    const WorkProgress report = [&figures](std::size_t done, std::size_t total) {
        figures.total = total;
        figures.done = done;
        return !figures.cancelled;
    };
    Result result{};
    setup.runner.start<Result>([&](const std::atomic<bool>&) { return work(report); },
                               [&result](Result got) { result = std::move(got); });
    ShowProgressUntilDone(setup, figures);
    return result;
}

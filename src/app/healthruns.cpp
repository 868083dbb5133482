/*
 * Starts the stream checks, Verify and Compare as background runs and passes their results to a
 * callback or to a window. The open package is held as a shared open file, so the runs read that
 * file even if another takes over its name. Verify and Compare create their window at first use,
 * put it into its running state, then start the run whose result fills it; closing the window
 * stops the run.
 */
#include "healthruns.h"

#include "healthwindows.h"

#include "files/regularfile.h"
#include "health/diff.h"
#include "health/verify.h"

#include <QFile>

#include <optional>

using namespace pakscope;

namespace {

// The name under which a held descriptor opens its own file again, whatever now has the file's
// name: for the checks that take a path. Valid while `file` stays open.
std::filesystem::path heldName(const files::RegularFile& file) {
    // "self" is the process, whose threads share its descriptors, so the name also works on a
    // worker: descriptor 7 gives /proc/self/fd/7.
    return "/proc/self/fd/" + std::to_string(file.fd());
}

void bringUp(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

HealthRuns::HealthRuns(QWidget* window) : m_window(window) {}

HealthRuns::~HealthRuns() = default;

void HealthRuns::checkStreams(File file, std::vector<EntryRecord> entries,
                              std::function<void(std::vector<health::StreamCheck>)> shown) {
    using Checks = std::optional<std::vector<health::StreamCheck>>;
    // The limit is copied here, so a later setMaxUnpacked() counts from the next run on.
    m_checks.start<Checks>(
        [file = std::move(file), entries = std::move(entries),
         max = m_maxUnpacked](const std::atomic<bool>& stop) {
            health::StreamChecks result =
                health::CheckStreams(*file, entries, health::CheckLimits(&stop, max));
            // Checks cut short become nullopt, and `shown` is then not called, so the caller never
            // takes a partial list for the whole.
            return result.complete ? Checks(std::move(result.checks)) : std::nullopt;
        },
        [shown = std::move(shown)](Checks checks) {
            if (checks) shown(std::move(*checks));
        });
}

void HealthRuns::verify(File file, const QString& path, bool changed) {
    // The window is made once and used again for later runs, so these connections are made once
    // too; `m_window` owns it as its parent.
    if (!m_verifyWindow) {
        m_verifyWindow = new VerifyWindow(m_window);
        connect(m_verifyWindow, &VerifyWindow::entryChosen, this, &HealthRuns::entryChosen);
        // A window closed takes its run with it.
        connect(m_verifyWindow, &QDialog::finished, this, [this] { m_verify.stop(); });
    }
    // Must come before the run starts: it clears the findings of the run before, which would
    // otherwise stand there as if they were for this package.
    m_verifyWindow->showRunning(path);
    bringUp(m_verifyWindow);
    m_verify.start<health::VerifyReport>(
        [file = std::move(file), path, max = m_maxUnpacked](const std::atomic<bool>& stop) {
            health::VerifyReport report =
                health::VerifyPackage(heldName(*file), 0, health::CheckLimits(&stop, max));
            // The check was given the descriptor's name, so the real path is put in for the
            // window's title and summary.
            report.package = path.toStdString();
            return report;
        },
        [this, changed](health::VerifyReport report) {
            m_verifyWindow->showReport(report, changed);
        });
}

void HealthRuns::compare(File file, const QString& path, const QString& other, bool changed) {
    if (!m_compareWindow) {
        m_compareWindow = new CompareWindow(m_window);
        connect(m_compareWindow, &CompareWindow::entryChosen, this, &HealthRuns::entryChosen);
        connect(m_compareWindow, &QDialog::finished, this, [this] { m_compare.stop(); });
    }
    m_compareWindow->showRunning(path, other);
    bringUp(m_compareWindow);
    // Only the first package is held open; the other is opened by its own path, in the file
    // system's encoding, when the run gets to it.
    m_compare.start<health::PackageDiff>(
        [a = std::move(file), b = std::filesystem::path(QFile::encodeName(other).toStdString()),
         max = m_maxUnpacked](const std::atomic<bool>& stop) {
            return health::DiffPackages(heldName(*a), b, 0, health::CheckLimits(&stop, max));
        },
        [this, path, other, changed](health::PackageDiff diff) {
            m_compareWindow->showDiff(diff, path, other, changed);
        });
}

void HealthRuns::finishReports() {
    m_verify.wait();
    m_compare.wait();
}

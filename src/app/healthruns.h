#pragma once
// The work on the open package made beside the main window: the stream checks behind the grid's
// "stored" and "unpacked" columns, and the runs of Verify and Compare with..., whose windows
// this object opens. Each kind of run is the newest's only: a new run stops the one before, and
// only the newest's result is shown.

#include "health/streams.h"
#include "package/catalogue.h"
#include "work/latestrun.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pakscope::files {
class RegularFile;
}
class CompareWindow;
class VerifyWindow;
class QWidget;

class HealthRuns : public QObject {
    Q_OBJECT
public:
    // The Verify and Compare windows stand beside `window`.
    explicit HealthRuns(QWidget* window);
    ~HealthRuns() override;

    using File = std::shared_ptr<const pakscope::files::RegularFile>;
    // Checks the streams of `entries` below the window's priority; `shown` gets the checks, in
    // the entries' order, unless another check started meanwhile.
    void checkStreams(File file, std::vector<pakscope::EntryRecord> entries,
                      std::function<void(std::vector<pakscope::health::StreamCheck>)> shown);
    [[nodiscard]] bool checksPending() const { return m_checks.pending(); }
    // Waits for the checks under way and shows what the newest found: for tests.
    void finishChecks() { m_checks.wait(); }

    // Shows the Verify window for the package at `path` (read from `file`) and fills it when
    // its findings are in; `changed`: the plan holds changes the findings do not see.
    void verify(File file, const QString& path, bool changed);
    // The same for Compare with..., against the package at `other`.
    void compare(File file, const QString& path, const QString& other, bool changed);
    // Waits for the verify and compare runs under way and shows what they found: for tests.
    void finishReports();

    // The decompressed bytes each run may spend, as pakscope-cli's --max-unpacked: the CLI's
    // default unless a test sets less. Past it the streams left are "not checked".
    void setMaxUnpacked(std::uint64_t bytes) { m_maxUnpacked = bytes; }

    [[nodiscard]] VerifyWindow* verifyWindow() const { return m_verifyWindow; }
    [[nodiscard]] CompareWindow* compareWindow() const { return m_compareWindow; }

signals:
    // An entry (catalogue index) picked in the Verify or Compare window.
    void entryChosen(std::size_t entry);

private:
    QWidget* m_window;
    std::uint64_t m_maxUnpacked = pakscope::health::kDefaultMaxUnpacked;
    LatestRun m_checks{this, LatestRun::Below};
    LatestRun m_verify{this, LatestRun::Below};
    LatestRun m_compare{this, LatestRun::Below};
    VerifyWindow* m_verifyWindow = nullptr;
    CompareWindow* m_compareWindow = nullptr;
};

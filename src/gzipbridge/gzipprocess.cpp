/*
 * Runs one external gzip process with its standard input and output tied to files. The constructor
 * sets the deadline and starts the process without waiting; finish() then waits for it to start
 * and to end, polling the cancel question, and turns the outcome into a GzipResult. That result is
 * stored, so later calls return it again. Destroying the object before the process has ended kills
 * it.
 */
#include "gzipprocess.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace pakscope {

GzipProcess::GzipProcess(const GzipTool& tool, const std::vector<std::string>& arguments,
                         const std::filesystem::path& stdinFile,
                         const std::filesystem::path& stdoutFile)
    : m_deadline(std::chrono::steady_clock::now() + tool.timeout), m_cancelled(tool.cancelled) {
    // m_process stays null here, so finish() must return the stored result before it touches the
    // process, and the destructor checks the pointer first.
    if (tool.program.empty()) {
        m_result = GzipResult{GzipStatus::ToolMissing, "gzip program not found"};
        return;
    }
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QString::fromStdString(tool.program.string()));
    m_process->setArguments(args);
    // With the null device a tool that reads its input meets the end at once instead of waiting.
    m_process->setStandardInputFile(stdinFile.empty() ? QProcess::nullDevice()
                                                      : QString::fromStdString(stdinFile.string()));
    m_process->setStandardOutputFile(QString::fromStdString(stdoutFile.string()), QIODevice::Truncate);
    m_process->start(QIODevice::ReadOnly);
}

GzipProcess::~GzipProcess() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(-1);
    }
}

GzipResult GzipProcess::finish() {
    if (m_result) return *m_result;
    using namespace std::chrono;
    // How one wait for the tool to leave a state ended.
    enum class Wait { Left, TimeUp, Cancelled };
    constexpr milliseconds::rep kSliceMs = 50;
    QProcess& proc = *m_process;
    // The event loop may already have seen the tool end (a progress dialog runs it between
    // jobs); waiting on a finished process reports failure, so the state decides.
    const auto waitWhile = [&](QProcess::ProcessState state) {
        while (proc.state() == state) {
            if (m_cancelled && m_cancelled()) return Wait::Cancelled;
            // At least one look, even when the time is up: a tool that started or ended
            // meanwhile is seen so only through a wait.
            const auto left = duration_cast<milliseconds>(m_deadline - steady_clock::now()).count();
            // With 1200 ms left the slice is 50, with 20 left it is 20, and 300 ms past the
            // deadline it is 0. The lower bound matters because QProcess takes -1 as a wait
            // without limit.
            const int slice = int(std::clamp<milliseconds::rep>(left, 0, kSliceMs));
            if (state == QProcess::Starting) (void)proc.waitForStarted(slice);
            else (void)proc.waitForFinished(slice);
            // The state is looked at again so that a tool which ended during the last slice is not
            // reported as out of time.
            if (proc.state() == state && steady_clock::now() >= m_deadline) return Wait::TimeUp;
        }
        return Wait::Left;
    };
    // Returns only once the process is gone.
    const auto killed = [&](GzipStatus status, const char* detail) {
        proc.kill();
        proc.waitForFinished(-1);
        m_result = GzipResult{status, detail};
        return *m_result;
    };
    switch (waitWhile(QProcess::Starting)) {
    case Wait::Cancelled: return killed(GzipStatus::Cancelled, "interrupted");
    case Wait::TimeUp: return killed(GzipStatus::StartFailed, "gzip did not start in time");
    case Wait::Left: break;
    }
    switch (waitWhile(QProcess::Running)) {
    case Wait::Cancelled: return killed(GzipStatus::Cancelled, "interrupted");
    case Wait::TimeUp: return killed(GzipStatus::TimedOut, "gzip did not finish in time");
    case Wait::Left: break;
    }
    // A failed start goes straight to NotRunning, so both waits above end as Left and only the
    // error tells it apart.
    if (proc.error() == QProcess::FailedToStart) {
        m_result = GzipResult{GzipStatus::StartFailed, proc.errorString().toStdString()};
    } else {
        const std::string err = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed().toStdString();
        // The exit code means something only after a normal exit, so a crash fails whatever the
        // code.
        const bool fine = proc.exitStatus() == QProcess::NormalExit &&
                          (proc.exitCode() == 0 || proc.exitCode() == 2);
        m_result = fine ? GzipResult{GzipStatus::Ok, err}
                        : GzipResult{GzipStatus::Failed, err.empty() ? "gzip failed" : err};
    }
    return *m_result;
}

}  // namespace pakscope

#include "gzipprocess.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace pakscope {

GzipProcess::GzipProcess(const GzipTool& tool, const std::vector<std::string>& arguments,
                         const std::filesystem::path& stdinFile,
                         const std::filesystem::path& stdoutFile)
    : m_deadline(std::chrono::steady_clock::now() + tool.timeout) {
    if (tool.program.empty()) {
        m_result = GzipResult{GzipStatus::ToolMissing, "gzip program not found"};
        return;
    }
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QString::fromStdString(tool.program.string()));
    m_process->setArguments(args);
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
    const auto left = [this] {
        const auto ms = duration_cast<milliseconds>(m_deadline - steady_clock::now()).count();
        return int(std::max<milliseconds::rep>(ms, 0));
    };
    QProcess& proc = *m_process;
    // The event loop may already have seen the tool end (a progress dialog runs it between
    // jobs); waiting on a finished process reports failure, so the state decides.
    if (proc.state() == QProcess::Starting && !proc.waitForStarted(left()) &&
        proc.state() == QProcess::Starting) {
        proc.kill();
        proc.waitForFinished(-1);
        m_result = GzipResult{GzipStatus::StartFailed, "gzip did not start in time"};
    } else if (proc.state() == QProcess::Running && !proc.waitForFinished(left()) &&
               proc.state() != QProcess::NotRunning) {
        proc.kill();
        proc.waitForFinished(-1);
        m_result = GzipResult{GzipStatus::TimedOut, "gzip did not finish in time"};
    } else if (proc.error() == QProcess::FailedToStart) {
        m_result = GzipResult{GzipStatus::StartFailed, proc.errorString().toStdString()};
    } else {
        const std::string err = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed().toStdString();
        const bool fine = proc.exitStatus() == QProcess::NormalExit &&
                          (proc.exitCode() == 0 || proc.exitCode() == 2);
        m_result = fine ? GzipResult{GzipStatus::Ok, err}
                        : GzipResult{GzipStatus::Failed, err.empty() ? "gzip failed" : err};
    }
    return *m_result;
}

}  // namespace pakscope

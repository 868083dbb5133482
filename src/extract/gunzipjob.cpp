/*
 * Runs one gzip decompression as a child process, from file to file, so the data never passes
 * through this program. The constructor fixes the deadline and starts the process; finish() later
 * waits out what is left of that time and turns the outcome into a GzipResult. With no program to
 * run, no process is made and finish() hands back the result stored at construction.
 */
#include "gunzipjob.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace pakscope::extract {
namespace {

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

GunzipJob::GunzipJob(const GzipTool& tool, const std::filesystem::path& input,
                     const std::filesystem::path& output)
    : m_deadline(std::chrono::steady_clock::now() + tool.timeout) {
    if (tool.program.empty()) {
        m_early = {GzipStatus::ToolMissing, "gzip program not found"};
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(qpath(tool.program));
    m_process->setArguments({QStringLiteral("-d"), QStringLiteral("-c")});
    m_process->setStandardInputFile(qpath(input));
    m_process->setStandardOutputFile(qpath(output), QIODevice::Truncate);
    m_process->start(QIODevice::ReadOnly);
    m_started = true;
}

GunzipJob::~GunzipJob() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // Waits without limit for the killed child to end, since a QProcess must not be destroyed
        // while its process runs.
        m_process->waitForFinished(-1);
    }
}

GzipResult GunzipJob::finish() {
    if (!m_started) return m_early;
    using namespace std::chrono;
    // Time the caller spent elsewhere counts: with a 5000 ms timeout and finish() called after
    // 3000 ms, 2000 ms remain. Past the deadline the wait is 0, because waitForFinished() takes a
    // negative number as no limit.
    const auto left = duration_cast<milliseconds>(m_deadline - steady_clock::now());
    const int waitMs = int(std::max<milliseconds::rep>(left.count(), 0));
    // An event loop run by the caller meanwhile may already have seen the tool end.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(waitMs) &&
        m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(-1);
        return {GzipStatus::TimedOut, "gzip did not finish in time"};
    }
    if (m_process->error() == QProcess::FailedToStart)
        return {GzipStatus::StartFailed, m_process->errorString().toStdString()};
    const std::string err =
        QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed().toStdString();
    // Exit status 2 is a warning (such as trailing bytes after the stream): the output stands.
    const bool fine = m_process->exitStatus() == QProcess::NormalExit &&
                      (m_process->exitCode() == 0 || m_process->exitCode() == 2);
    if (!fine) return {GzipStatus::Failed, err.empty() ? "gzip failed" : err};
    return {GzipStatus::Ok, err};
}

}  // namespace pakscope::extract

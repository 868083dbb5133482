#include "gzip.h"

#include "files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope {
namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A private temporary file beside target; empty on failure.
std::filesystem::path makeTempBeside(const std::filesystem::path& target) {
    std::string pattern = (target.parent_path() / ".pakscope-gzip-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

}  // namespace

GzipTool FindGzip() {
    GzipTool tool;
    const std::filesystem::path beside = std::filesystem::path(ExeDirectory()) / "gzip";
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec) && ::access(beside.c_str(), X_OK) == 0) {
        tool.program = beside;
    } else {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("gzip"));
        if (!found.isEmpty()) tool.program = found.toStdString();
    }
    return tool;
}

struct GzipJob::Running {
    QProcess process;
    std::filesystem::path target;
    std::filesystem::path temp;
};

GzipJob::GzipJob(std::filesystem::path path, GzipMode mode, GzipTool tool)
    : m_path(std::move(path)), m_mode(mode), m_tool(std::move(tool)) {}

GzipJob::~GzipJob() {
    if (!m_running) return;
    if (m_running->process.state() != QProcess::NotRunning) {
        m_running->process.kill();
        m_running->process.waitForFinished(-1);
    }
    std::error_code ec;
    std::filesystem::remove(m_running->temp, ec);
}

void GzipJob::start() {
    if (m_running || m_early) return;
    if (m_tool.program.empty()) {
        m_early = GzipResult{GzipStatus::ToolMissing, "gzip program not found"};
        return;
    }
    std::filesystem::path input = m_path.is_absolute() ? m_path : ExeDirectory() / m_path;
    input = input.lexically_normal();
    std::filesystem::path target = input;
    if (m_mode == GzipMode::Decompress) {
        const std::string s = input.string();
        if (s.size() <= 3 || s.compare(s.size() - 3, 3, ".gz") != 0) {
            m_early = GzipResult{GzipStatus::BadPath, "not a .gz path: " + s};
            return;
        }
        target = s.substr(0, s.size() - 3);
    }
    const std::filesystem::path temp = makeTempBeside(target);
    if (temp.empty()) {
        m_early = GzipResult{GzipStatus::OutputFailed, "cannot create a file beside " + target.string()};
        return;
    }

    QStringList args;
    if (m_mode == GzipMode::Decompress) args << QStringLiteral("-d");
    // Absolute paths and "--" keep any file name from reading as an option.
    args << QStringLiteral("-c") << QStringLiteral("--") << qpath(input);

    m_running = std::make_unique<Running>();
    m_running->target = target;
    m_running->temp = temp;
    QProcess& proc = m_running->process;
    proc.setProgram(qpath(m_tool.program));
    proc.setArguments(args);
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.setStandardOutputFile(qpath(temp), QIODevice::Truncate);
    proc.start();
}

GzipResult GzipJob::finish() {
    start();
    if (m_early) return *m_early;
    QProcess& proc = m_running->process;
    const int bound = int(m_tool.timeout.count());
    GzipResult result{GzipStatus::Ok, {}};
    // The event loop may already have seen the tool end (a progress dialog runs it between
    // jobs); waiting on a finished process reports failure, so the state decides.
    if (proc.state() == QProcess::Starting && !proc.waitForStarted(bound) &&
        proc.state() == QProcess::Starting) {
        proc.kill();
        proc.waitForFinished(-1);
        result = {GzipStatus::StartFailed, "gzip did not start in time"};
    } else if (proc.state() == QProcess::Running && !proc.waitForFinished(bound) &&
               proc.state() != QProcess::NotRunning) {
        proc.kill();
        proc.waitForFinished(-1);
        result = {GzipStatus::TimedOut, "gzip did not finish in time"};
    } else if (proc.error() == QProcess::FailedToStart) {
        result = {GzipStatus::StartFailed, proc.errorString().toStdString()};
    } else {
        const std::string err = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed().toStdString();
        // Exit status 2 is a warning (such as trailing bytes after the stream): the output stands.
        const bool fine = proc.exitStatus() == QProcess::NormalExit &&
                          (proc.exitCode() == 0 || proc.exitCode() == 2);
        if (!fine) result = {GzipStatus::Failed, err.empty() ? "gzip failed" : err};
        else result.detail = err;
    }

    const std::filesystem::path temp = m_running->temp;
    const std::filesystem::path target = m_running->target;
    m_running.reset();
    std::error_code ec;
    if (!result.ok()) {
        std::filesystem::remove(temp, ec);
        m_early = result;
        return result;
    }
    // mkstemp made the file private; give the result the mode a newly created file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        result = {GzipStatus::OutputFailed, "cannot replace " + target.string()};
    }
    m_early = result;
    return result;
}

GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode, const GzipTool& tool) {
    GzipJob job(path, mode, tool);
    return job.finish();
}

std::string Describe(const GzipResult& result) {
    switch (result.status) {
    case GzipStatus::Ok: return "ok";
    case GzipStatus::ToolMissing: return "gzip program not found";
    case GzipStatus::TimedOut: return "gzip did not finish in time";
    default: return result.detail.empty() ? "gzip failed" : result.detail;
    }
}

}  // namespace pakscope

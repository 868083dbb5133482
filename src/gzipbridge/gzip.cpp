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

GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode, const GzipTool& tool) {
    if (tool.program.empty()) return {GzipStatus::ToolMissing, "gzip program not found"};

    std::filesystem::path input = path.is_absolute() ? path : ExeDirectory() / path;
    input = input.lexically_normal();
    std::filesystem::path target = input;
    if (mode == GzipMode::Decompress) {
        const std::string s = input.string();
        if (s.size() <= 3 || s.compare(s.size() - 3, 3, ".gz") != 0)
            return {GzipStatus::BadPath, "not a .gz path: " + s};
        target = s.substr(0, s.size() - 3);
    }

    const std::filesystem::path temp = makeTempBeside(target);
    if (temp.empty()) return {GzipStatus::OutputFailed, "cannot create a file beside " + target.string()};

    QStringList args;
    if (mode == GzipMode::Decompress) args << QStringLiteral("-d");
    // Absolute paths and "--" keep any file name from reading as an option.
    args << QStringLiteral("-c") << QStringLiteral("--") << qpath(input);

    QProcess proc;
    proc.setProgram(qpath(tool.program));
    proc.setArguments(args);
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.setStandardOutputFile(qpath(temp), QIODevice::Truncate);
    proc.start();

    GzipResult result{GzipStatus::Ok, {}};
    if (!proc.waitForStarted(int(tool.timeout.count()))) {
        result = {GzipStatus::StartFailed, proc.errorString().toStdString()};
    } else if (!proc.waitForFinished(int(tool.timeout.count()))) {
        proc.kill();
        proc.waitForFinished(-1);
        result = {GzipStatus::TimedOut, "gzip did not finish in time"};
    } else {
        const std::string err = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed().toStdString();
        // Exit status 2 is a warning (such as trailing bytes after the stream): the output stands.
        const bool fine = proc.exitStatus() == QProcess::NormalExit &&
                          (proc.exitCode() == 0 || proc.exitCode() == 2);
        if (!fine) result = {GzipStatus::Failed, err.empty() ? "gzip failed" : err};
        else result.detail = err;
    }

    std::error_code ec;
    if (!result.ok()) {
        std::filesystem::remove(temp, ec);
        return result;
    }
    // mkstemp made the file private; give the result the mode a newly created file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return {GzipStatus::OutputFailed, "cannot replace " + target.string()};
    }
    return result;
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

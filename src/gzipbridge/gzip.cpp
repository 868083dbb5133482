#include "gzip.h"

#include "files.h"
#include "gzipprocess.h"

#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope {
namespace {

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
    std::unique_ptr<GzipProcess> process;
    std::filesystem::path target;
    std::filesystem::path temp;
};

GzipJob::GzipJob(std::filesystem::path path, GzipMode mode, GzipTool tool)
    : m_path(std::move(path)), m_mode(mode), m_tool(std::move(tool)) {}

GzipJob::~GzipJob() {
    if (!m_running) return;
    m_running->process.reset();  // kills a tool still running
    std::error_code ec;
    std::filesystem::remove(m_running->temp, ec);
}

void GzipJob::start() {
    if (m_running || m_early) return;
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

    std::vector<std::string> args;
    if (m_mode == GzipMode::Decompress) args.emplace_back("-d");
    // Absolute paths and "--" keep any file name from reading as an option.
    args.insert(args.end(), {"-c", "--", input.string()});

    m_running = std::make_unique<Running>();
    m_running->target = target;
    m_running->temp = temp;
    m_running->process = std::make_unique<GzipProcess>(m_tool, args, std::filesystem::path(), temp);
}

GzipResult GzipJob::finish() {
    start();
    if (m_early) return *m_early;
    GzipResult result = m_running->process->finish();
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
    case GzipStatus::Cancelled: return "interrupted";
    default: return result.detail.empty() ? "gzip failed" : result.detail;
    }
}

}  // namespace pakscope

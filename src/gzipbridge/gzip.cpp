#include "gzip.h"

#include "engine.h"
#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope {
namespace {

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(std::size_t(n));
    }
    return true;
}

}  // namespace

GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode) {
    const std::filesystem::path input =
        (path.is_absolute() ? path : ExeDirectory() / path).lexically_normal();
    std::filesystem::path target = input;
    if (mode == GzipMode::Decompress) {
        const std::string s = input.string();
        if (s.size() <= 3 || s.compare(s.size() - 3, 3, ".gz") != 0)
            return {GzipStatus::BadPath, "not a .gz path: " + s};
        target = s.substr(0, s.size() - 3);
    }

    const Fd in = OpenForReading(input);
    if (!in.ok()) return {GzipStatus::CannotRead, "cannot read " + input.string()};

    std::string temp = (target.parent_path() / ".pakscope-gzip-XXXXXX").string();
    const Fd out(::mkstemp(temp.data()));
    if (!out.ok()) return {GzipStatus::OutputFailed, "cannot create a file beside " + target.string()};

    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n >= 0 || errno != EINTR) return n;
        }
    };
    bool writeFailed = false;
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        writeFailed = !writeAll(out.get(), piece);
        return !writeFailed;
    };
    const StreamResult r = mode == GzipMode::Decompress ? GunzipStream(reader, writer)
                                                        : GzipStream(reader, writer);
    GzipResult result{GzipStatus::Ok, {}};
    if (writeFailed) {
        result = {GzipStatus::OutputFailed, "cannot write beside " + target.string()};
    } else if (r.status == StreamStatus::ReadFailed) {
        result = {GzipStatus::CannotRead, "cannot read " + input.string()};
    } else if (!r.ok()) {
        result = {GzipStatus::Failed, DescribeStream(r)};
    }
    if (result.ok()) {
        // mkstemp made the file private; give the result the mode a newly created file gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(out.get(), 0666 & ~mask) != 0 ||
            ::rename(temp.c_str(), target.c_str()) != 0)
            result = {GzipStatus::OutputFailed, "cannot replace " + target.string()};
    }
    if (!result.ok()) ::unlink(temp.c_str());
    return result;
}

std::string Describe(const GzipResult& result) {
    if (result.ok()) return "ok";
    return result.detail.empty() ? "gzip failed" : result.detail;
}

}  // namespace pakscope

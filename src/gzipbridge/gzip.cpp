/*
 * Runs a file through the gzip engine and puts the result in place only once it is complete. The
 * engine pulls input through the reader and pushes output through the writer into a temporary file
 * in the target's folder, which takes the target's name after the run succeeds.
 */
#include "gzip.h"

#include "engine.h"
#include "files/regularfile.h"
#include "files/tempfile.h"
#include "files/wholefile.h"

#include <cerrno>
#include <unistd.h>

namespace pakscope {

GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode) {
    // A relative path is taken from the program's folder, not the working directory.
    const std::filesystem::path input =
        (path.is_absolute() ? path : files::ExeDirectory() / path).lexically_normal();
    // Compressing replaces the input under its own name; decompressing turns /a/b.gz into /a/b and
    // leaves the input there.
    std::filesystem::path target = input;
    if (mode == GzipMode::Decompress) {
        const std::string s = input.string();
        if (s.size() <= 3 || s.compare(s.size() - 3, 3, ".gz") != 0)
            return {GzipStatus::BadPath, "not a .gz path: " + s};
        target = s.substr(0, s.size() - 3);
    }

    const files::Fd in = files::OpenForReading(input);
    if (!in.ok()) return {GzipStatus::CannotRead, "cannot read " + input.string()};

    files::TempFile out = files::TempFile::create(target.parent_path());
    if (!out.valid())
        return {GzipStatus::OutputFailed, "cannot create a file beside " + target.string()};

    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n >= 0 || errno != EINTR) return n;
        }
    };
    // The engine reports a refused piece only as Stopped; this flag keeps the cause, and is tested
    // first below so that it becomes OutputFailed.
    bool writeFailed = false;
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        writeFailed = !out.write(piece);
        return !writeFailed;
    };
    const StreamResult r =
        mode == GzipMode::Decompress ? GunzipStream(reader, writer) : GzipStream(reader, writer);
    GzipResult result{GzipStatus::Ok, {}};
    if (writeFailed) {
        result = {GzipStatus::OutputFailed, "cannot write beside " + target.string()};
    } else if (r.status == StreamStatus::ReadFailed) {
        result = {GzipStatus::CannotRead, "cannot read " + input.string()};
    } else if (!r.ok()) {
        result = {GzipStatus::Failed, DescribeStream(r)};
    }
    // The file was made with the mode a new file gets; a failure leaves nothing under any name.
    if (result.ok() && !out.replace(target))
        result = {GzipStatus::OutputFailed, "cannot replace " + target.string()};
    return result;
}

std::string Describe(const GzipResult& result) {
    if (result.ok()) return "ok";
    // A failure without detail still yields a message.
    return result.detail.empty() ? "gzip failed" : result.detail;
}

}  // namespace pakscope

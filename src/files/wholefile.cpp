/*
 * Each read opens its own RegularFile for one call, so the size check and the bytes come from the
 * same descriptor. ReadWholeFile is ReadEntryBytes with an unbounded length, and WriteWholeFile
 * writes straight into the target.
 */
#include "wholefile.h"

#include "fd.h"
#include "regularfile.h"

#include <algorithm>
#include <fcntl.h>

namespace pakscope::files {

std::int64_t ReadFileRange(std::span<std::uint8_t> buffer, std::uint64_t offset,
                           const std::filesystem::path& path) {
    const RegularFile file(path);
    if (!file.ok()) return 0;
    return file.readAt(buffer, offset);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    return ReadEntryBytes(path, 0, UINT64_MAX);
}

std::int64_t WriteWholeFile(std::span<const std::uint8_t> bytes,
                            const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.ok() || !WriteAll(fd.get(), bytes) || !fd.close()) return -1;
    return std::int64_t(bytes.size());
}

std::optional<std::vector<std::uint8_t>>
ReadEntryBytes(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t length) {
    const RegularFile file(path);
    if (!file.ok()) return std::nullopt;
    // With 100 bytes in the file, offset 90 and length 50 give 10; an offset of 100 or more gives
    // 0 instead of wrapping round.
    const std::uint64_t available = offset < file.size() ? file.size() - offset : 0;
    std::vector<std::uint8_t> bytes(std::size_t(std::min(length, available)));
    const std::int64_t n = file.readAt(bytes, offset);
    if (n < 0) return std::nullopt;
    // The file may have shrunk since its size was taken.
    bytes.resize(std::size_t(n));
    return bytes;
}

std::string ExeDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string dir = exe.parent_path().string();
    // "/opt/app" becomes "/opt/app/", while "/" stays as it is.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace pakscope::files

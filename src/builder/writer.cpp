#include "writer.h"

#include "gzipbridge/files.h"
#include "text/integer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::builder {
namespace {

// A new file beside the target, renamed over it once complete.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::filesystem::path& target) : m_target(target) {
        std::string pattern = (target.parent_path() / ".pakscope-package-XXXXXX").string();
        m_fd = ::mkstemp(pattern.data());
        if (m_fd >= 0) m_temp = pattern;
        else m_error = std::strerror(errno);
    }
    ~AtomicOutput() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
    }
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    [[nodiscard]] bool ok() const { return m_fd >= 0 && m_error.empty(); }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::uint64_t written() const { return m_written; }

    void write(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (ok() && done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) m_error = std::strerror(n < 0 ? errno : ENOSPC);
            else done += std::size_t(n);
        }
        m_written += done;
    }

    bool commit() {
        if (!ok()) return false;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) m_error = std::strerror(errno);
        m_fd = -1;
        if (m_error.empty() && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
            m_error = std::strerror(errno);
        if (m_error.empty()) m_temp.clear();
        return m_error.empty();
    }

private:
    std::filesystem::path m_target;
    std::string m_temp;
    int m_fd = -1;
    std::string m_error;
    std::uint64_t m_written = 0;
};

WriteResult failed(WriteResult::Status status, std::size_t item, std::string message) {
    WriteResult r;
    r.status = status;
    r.failedItem = item;
    r.message = std::move(message);
    return r;
}

}  // namespace

std::filesystem::path DefaultTargetPath() {
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Target.MRP";
}

WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                         const std::filesystem::path& out, Diagnostics& debug,
                         const GzipTool& tool, const Progress& progress) {
    // The numbers are checked before anything is prepared or written.
    const InfoBlockResult info = FillInfoBlock(fields);
    if (!info.block)
        return failed(WriteResult::Status::BadNumber, 0, text::NotValidIntegerMessage(info.badNumber));

    IndexLayout layout = BuildIndex(composition, debug, tool, progress);
    if (!layout.ok)
        return failed(WriteResult::Status::ItemFailed, layout.failedItem, layout.error);

    AtomicOutput file(out);
    if (!file.ok())
        return failed(WriteResult::Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error());
    std::array<std::uint8_t, kHeaderBytes> header{};
    layout.NewHeader.store(header);
    file.write(header);
    file.write(*info.block);
    file.write(layout.IndexBuffer);

    const std::vector<std::uint8_t>& index = layout.IndexBuffer;
    std::size_t read = 0;
    std::vector<std::uint8_t> data;
    for (std::size_t k = 0; k < composition.ComposedCount() && file.ok(); ++k) {
        const std::uint32_t l = GetWord(index, read);
        file.write(std::span(index).subspan(read, l + 4));        // NameLength and Name
        file.write(std::span(index).subspan(read + l + 8, 4));    // DataLength = Length
        read += l + 16;

        const ComposedRecord& record = composition.ComposedRecords[k];
        const OriginCode origin = composition.ComposedOrigins[k];
        const std::uint32_t size = layout.Sizes[k];
        if (origin < kPreparedBase) {
            data.assign(size, 0);
            const std::filesystem::path source =
                origin < composition.SourceSlots.size() ? composition.SourceSlots[origin] : std::filesystem::path();
            const std::int64_t n = source.empty() ? 0 : ReadFileRange(data, record.Offset, source);
            if (n != std::int64_t(size)) {
                debug.DebugPrint("寫出檔案時, 發生錯誤: " + record.Name);
                return failed(WriteResult::Status::ItemFailed, k,
                              "entry reads short from " + source.string() + " (its package changed or is damaged)");
            }
        } else {
            const std::filesystem::path path = origin == kLooseFile
                                                   ? std::filesystem::path(record.Name)
                                                   : layout.PreparedPaths[origin - kPreparedBase];
            auto whole = ReadWholeFile(path);
            if (!whole || whole->size() != size)
                return failed(WriteResult::Status::ItemFailed, k,
                              whole ? path.string() + " changed while packing" : "cannot read " + path.string());
            data = std::move(*whole);
        }
        file.write(data);
    }
    if (!file.commit())
        return failed(WriteResult::Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error());

    WriteResult result;
    result.status = WriteResult::Status::Written;
    result.entries = composition.ComposedCount();
    result.bytes = file.written();
    return result;
}

}  // namespace pakscope::builder

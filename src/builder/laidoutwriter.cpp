#include "laidoutwriter.h"

#include "planfailure.h"

#include "files/finaltarget.h"
#include "files/staletemp.h"
#include "files/tempfile.h"
#include "regularfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace pakscope::builder {
namespace {

// For tests that stop the program in the middle of a write: PAKSCOPE_TEST_PAUSE_WRITE_AT=N
// holds the writer once N bytes are written, after one line on standard error, until the run is
// stopped or the process killed. 0 when unset.
std::uint64_t pauseAt() {
    static const std::uint64_t at = [] {
        const char* text = std::getenv("PAKSCOPE_TEST_PAUSE_WRITE_AT");
        return text ? std::strtoull(text, nullptr, 10) : 0;
    }();
    return at;
}

// For tests of the way taken where a file system has no unnamed files:
// PAKSCOPE_TEST_HIDDEN_TEMP=1 writes to a hidden named file instead.
files::TempFile::Naming tempNaming() {
    static const bool hidden = std::getenv("PAKSCOPE_TEST_HIDDEN_TEMP") != nullptr;
    return hidden ? files::TempFile::Naming::Hidden : files::TempFile::Naming::UnnamedWherePossible;
}

void pauseWriter(std::uint64_t written, const std::function<bool()>& keepGoing) {
    const std::string line = "pakscope: writer paused at " + std::to_string(written) + " bytes\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    while (keepGoing())
        ::poll(nullptr, 0, 10);
}

// The package goes to a file without a name in the target's folder (a hidden one where the file
// system has none), put in its place once complete, so a kill in the middle leaves nothing
// beside it; hidden files such a kill left before are removed first (files/staletemp.h). A
// target that is a symbolic link stays one: the file at the end of its chain is the one
// replaced, and the new file is made beside that, since a link or rename stays within one file
// system. The replaced file's permission bits carry over. The first failure is kept; later
// writes are skipped.
class AtomicOutput {
public:
    AtomicOutput(const std::filesystem::path& target, const std::function<bool()>& keepGoing)
        : m_keepGoing(keepGoing) {
        const std::optional<std::filesystem::path> resolved = files::FinalTarget(target);
        if (!resolved) {
            m_error = std::strerror(errno);
            return;
        }
        m_target = *resolved;
        (void)files::RemoveStaleTempFiles(m_target.parent_path());
        m_file = files::TempFile::create(m_target.parent_path(), tempNaming());
        if (!m_file.valid()) m_error = std::strerror(errno);
    }

    [[nodiscard]] bool ok() const { return m_file.valid() && m_error.empty(); }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::uint64_t written() const { return m_written; }
    // The file replaced: the target, or the end of its links; empty when they can't be followed.
    [[nodiscard]] const std::filesystem::path& target() const { return m_target; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

    void write(std::span<const std::uint8_t> bytes) {
        if (!ok()) return;
        if (!m_file.write(bytes)) {
            m_error = std::strerror(errno);
            return;
        }
        const std::uint64_t before = m_written;
        m_written += bytes.size();
        if (pauseAt() > before && pauseAt() <= m_written) pauseWriter(m_written, m_keepGoing);
    }

    // Replaces the target, unless keepGoing says stop once the data is on disk: the rename is
    // the one step that changes what the user sees.
    bool commit(const std::function<bool()>& keepGoing) {
        if (!ok()) return false;
        if (!m_file.sync() || !m_file.close()) m_error = std::strerror(errno);
        if (m_error.empty() && !keepGoing()) {
            m_stopped = true;
            return false;
        }
        if (m_error.empty() && !m_file.replace(m_target, files::TempFile::Mode::KeepReplaced))
            m_error = std::strerror(errno);
        return m_error.empty();
    }

private:
    const std::function<bool()>& m_keepGoing;
    std::filesystem::path m_target;
    files::TempFile m_file;  // removed when the object goes, unless it was put in place
    std::string m_error;
    std::uint64_t m_written = 0;
    bool m_stopped = false;
};

enum class Copied { All, Short, Stopped };

// Copies `length` bytes from `offset` of `in` (a RegularFile or a PreparedCopy) to the output,
// a piece at a time.
template <class Source>
Copied copyPieces(const Source& in, std::uint64_t offset, std::uint64_t length, AtomicOutput& file,
                  std::vector<std::uint8_t>& buffer, const std::function<bool()>& keepGoing) {
    while (length > 0 && file.ok()) {
        if (!keepGoing()) return Copied::Stopped;
        if (buffer.empty()) buffer.resize(kCopyPiece);
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(length, buffer.size()));
        const std::int64_t n = in.readAt(std::span(buffer).first(piece), offset);
        if (n != std::int64_t(piece)) return Copied::Short;
        file.write(std::span(buffer).first(piece));
        offset += piece;
        length -= piece;
    }
    return Copied::All;
}

// Copies one item's bytes; a failure comes back as a result to return.
std::optional<WriteResult> copyItem(const PlanItem& item, std::size_t k, std::uint32_t size,
                                    AtomicOutput& file, std::vector<std::uint8_t>& buffer,
                                    Diagnostics& debug, const std::function<bool()>& keepGoing) {
    using Status = WriteResult::Status;
    const ItemSource& src = item.source;
    const std::string& label = labelOf(item);
    Copied copied = Copied::All;
    switch (src.kind) {
    case ItemSource::Kind::PackageRange: {
        // Its claimed length is checked against the package before any byte is copied, so a
        // damaged index costs nothing.
        std::optional<RegularFile> reopened;
        if (!src.opened) reopened.emplace(src.path);
        const RegularFile& in = src.opened ? *src.opened : *reopened;
        const bool fits = in.ok() && src.offset + size <= in.size();
        copied = fits ? copyPieces(in, src.offset, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short) {
            debug.DebugPrint(DebugText("寫出檔案時, 發生錯誤: ") + item.Name);
            if (!in.ok() && in.problem() == RegularFile::Problem::NotRegular)
                return failed(Status::ItemFailed, k, DescribeRefusal(in, src.path),
                              ItemProblem::NotRegular, src.path.string());
            return failed(Status::ItemFailed, k,
                          "entry reads short from " + src.path.string() +
                              " (its package changed or is damaged)",
                          ItemProblem::ReadsShort, src.path.string());
        }
        break;
    }
    case ItemSource::Kind::File: {
        // A file taken whole, through the descriptor it was examined by: it must still be the
        // size it was examined at.
        std::optional<RegularFile> reopened;
        if (!src.opened) reopened.emplace(src.path);
        const RegularFile& in = src.opened ? *src.opened : *reopened;
        if (!in.ok()) return refusedFile(k, in, src.path, label);
        copied =
            in.size() == size ? copyPieces(in, 0, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short)
            return failed(Status::ItemFailed, k, label + " changed while packing",
                          ItemProblem::Changed, label);
        break;
    }
    case ItemSource::Kind::Bytes:
        copied =
            src.bytes ? copyPieces(*src.bytes, 0, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short)
            return failed(Status::ItemFailed, k, "cannot read the compressed copy of " + label,
                          ItemProblem::CannotCompress, label);
        break;
    }
    if (copied == Copied::Stopped) return failed(Status::Cancelled, k, "cancelled");
    return std::nullopt;
}

}  // namespace

WriteResult WriteLaidOut(const PackageHeader& header, const PackageInfoBlock& info,
                         const std::vector<std::uint8_t>& index, const std::vector<PlanItem>& items,
                         const std::vector<std::uint32_t>& sizes, const std::filesystem::path& out,
                         Diagnostics& debug,
                         const std::function<bool(std::size_t written)>& progress) {
    using Status = WriteResult::Status;
    std::size_t written = 0;
    const std::function<bool()> keepGoing = [&] { return progress(written); };
    AtomicOutput file(out, keepGoing);
    // A failure names the file the links led to as well, where that is another.
    const auto cannotWrite = [&] {
        std::string what = "cannot write " + out.string();
        if (!file.target().empty() && file.target() != out)
            what += " (a link to " + file.target().string() + ")";
        return failed(Status::CannotWrite, 0, what + ": " + file.error(), ItemProblem::None,
                      file.error());
    };
    if (!file.ok()) return cannotWrite();
    std::array<std::uint8_t, kHeaderBytes> head{};
    header.store(head);
    file.write(head);
    file.write(info);
    file.write(index);

    std::size_t read = 0;
    std::vector<std::uint8_t> buffer;
    for (std::size_t k = 0; k < items.size() && file.ok(); ++k, written = k) {
        const std::uint32_t l = GetWord(index, read);
        file.write(std::span(index).subspan(read, l + 4));      // NameLength and Name
        file.write(std::span(index).subspan(read + l + 8, 4));  // DataLength = Length
        read += l + 16;
        if (auto problem = copyItem(items[k], k, sizes[k], file, buffer, debug, keepGoing))
            return *problem;
    }
    if (file.ok() && !keepGoing()) return failed(Status::Cancelled, items.size(), "cancelled");
    if (!file.commit(keepGoing)) {
        if (file.stopped()) return failed(Status::Cancelled, items.size(), "cancelled");
        return cannotWrite();
    }

    WriteResult result;
    result.status = Status::Written;
    result.entries = items.size();
    result.bytes = file.written();
    return result;
}

}  // namespace pakscope::builder

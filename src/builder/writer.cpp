#include "writer.h"

#include "files/tempfile.h"
#include "regularfile.h"
#include "text/integer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pakscope::builder {
namespace {

// The package goes to a hidden file beside the target, put in its place once complete. The
// first failure is kept; later writes are skipped.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::filesystem::path& target)
        : m_target(target),
          m_file(files::TempFile::create(target.parent_path(), files::TempFile::Naming::Hidden)) {
        if (!m_file.valid()) m_error = std::strerror(errno);
    }

    [[nodiscard]] bool ok() const { return m_file.valid() && m_error.empty(); }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::uint64_t written() const { return m_written; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

    void write(std::span<const std::uint8_t> bytes) {
        if (!ok()) return;
        if (m_file.write(bytes))
            m_written += bytes.size();
        else
            m_error = std::strerror(errno);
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
        if (m_error.empty() && !m_file.replace(m_target)) m_error = std::strerror(errno);
        return m_error.empty();
    }

private:
    std::filesystem::path m_target;
    files::TempFile m_file;  // removed when the object goes, unless it was put in place
    std::string m_error;
    std::uint64_t m_written = 0;
    bool m_stopped = false;
};

WriteResult failed(WriteResult::Status status, std::size_t item, std::string message,
                   ItemProblem problem = ItemProblem::None, std::string detail = {}) {
    WriteResult r;
    r.status = status;
    r.failedItem = item;
    r.problem = problem;
    r.message = std::move(message);
    r.detail = std::move(detail);
    return r;
}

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

}  // namespace

std::filesystem::path DefaultTargetPath() {
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Target.MRP";
}

WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                         const std::filesystem::path& out, Diagnostics& debug,
                         const Progress& progress) {
    using Status = WriteResult::Status;
    // The numbers are checked before anything is prepared or written.
    const InfoBlockResult info = FillInfoBlock(fields);
    if (!info.block)
        return failed(Status::BadNumber, 0, text::NotValidIntegerMessage(info.badNumber));

    // One progress range: the loose files to prepare, then every item written.
    const std::size_t rows = composition.ComposedCount();
    std::size_t loose = 0;
    for (const OriginCode origin : composition.ComposedOrigins)
        loose += origin >= kPreparedBase;
    const Progress preparing = [&](std::size_t done, std::size_t) {
        return !progress || progress(done, loose + rows);
    };
    std::size_t written = 0;
    const std::function<bool()> keepGoing = [&] {
        return !progress || progress(loose + written, loose + rows);
    };

    IndexLayout layout = BuildIndex(composition, debug, preparing);
    if (layout.cancelled) return failed(Status::Cancelled, 0, "cancelled");
    if (!layout.ok)
        return failed(Status::ItemFailed, layout.failedItem, layout.error, layout.problem,
                      layout.failedItem < rows ? composition.ComposedRecords[layout.failedItem].Name
                                               : std::string());
    if (!keepGoing()) return failed(Status::Cancelled, 0, "cancelled");

    AtomicOutput file(out);
    if (!file.ok())
        return failed(Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error(),
                      ItemProblem::None, file.error());
    std::array<std::uint8_t, kHeaderBytes> header{};
    layout.NewHeader.store(header);
    file.write(header);
    file.write(*info.block);
    file.write(layout.IndexBuffer);

    const std::vector<std::uint8_t>& index = layout.IndexBuffer;
    std::size_t read = 0;
    std::vector<std::uint8_t> buffer;
    for (std::size_t k = 0; k < rows && file.ok(); ++k, written = k) {
        const std::uint32_t l = GetWord(index, read);
        file.write(std::span(index).subspan(read, l + 4));      // NameLength and Name
        file.write(std::span(index).subspan(read + l + 8, 4));  // DataLength = Length
        read += l + 16;

        const ComposedRecord& record = composition.ComposedRecords[k];
        const OriginCode origin = composition.ComposedOrigins[k];
        const std::uint32_t size = layout.Sizes[k];
        Copied copied = Copied::All;
        if (origin < kPreparedBase) {
            // A source entry: its claimed length is checked against the package before any
            // byte is copied, so a damaged index costs nothing.
            const std::filesystem::path source = origin < composition.SourceSlots.size()
                                                     ? composition.SourceSlots[origin]
                                                     : std::filesystem::path();
            const RegularFile in(source);
            const bool fits = in.ok() && std::uint64_t(record.Offset) + size <= in.size();
            copied =
                fits ? copyPieces(in, record.Offset, size, file, buffer, keepGoing) : Copied::Short;
            if (copied == Copied::Short) {
                debug.DebugPrint(DebugText("寫出檔案時, 發生錯誤: ") + record.Name);
                if (!in.ok() && in.problem() == RegularFile::Problem::NotRegular)
                    return failed(Status::ItemFailed, k, DescribeRefusal(in, source),
                                  ItemProblem::NotRegular, source.string());
                return failed(Status::ItemFailed, k,
                              "entry reads short from " + source.string() +
                                  " (its package changed or is damaged)",
                              ItemProblem::ReadsShort, source.string());
            }
        } else if (origin == kLooseFile) {
            // A loose gzip file, taken whole: it must still be the size it was examined at.
            const std::filesystem::path path(record.Name);
            const RegularFile in(path);
            if (!in.ok())
                return failed(Status::ItemFailed, k, DescribeRefusal(in, path),
                              in.problem() == RegularFile::Problem::NotRegular
                                  ? ItemProblem::NotRegular
                                  : ItemProblem::CannotOpen,
                              record.Name);
            copied = in.size() == size ? copyPieces(in, 0, size, file, buffer, keepGoing)
                                       : Copied::Short;
            if (copied == Copied::Short)
                return failed(Status::ItemFailed, k, record.Name + " changed while packing",
                              ItemProblem::Changed, record.Name);
        } else {
            // A copy the layout did not make reads as nothing, and so as short.
            const std::size_t slot = origin - kPreparedBase;
            const PreparedCopy* copy =
                slot < layout.PreparedCopies.size() ? layout.PreparedCopies[slot].get() : nullptr;
            copied = copy ? copyPieces(*copy, 0, size, file, buffer, keepGoing) : Copied::Short;
            if (copied == Copied::Short)
                return failed(Status::ItemFailed, k,
                              "cannot read the compressed copy of " + record.Name,
                              ItemProblem::CannotCompress, record.Name);
        }
        if (copied == Copied::Stopped) return failed(Status::Cancelled, k, "cancelled");
    }
    if (file.ok() && !keepGoing()) return failed(Status::Cancelled, rows, "cancelled");
    if (!file.commit(keepGoing)) {
        if (file.stopped()) return failed(Status::Cancelled, rows, "cancelled");
        return failed(Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error(),
                      ItemProblem::None, file.error());
    }

    WriteResult result;
    result.status = Status::Written;
    result.entries = rows;
    result.bytes = file.written();
    return result;
}

}  // namespace pakscope::builder

// pakscope-cli dump PACKAGE NO [--raw]: the hex dump of what the entry shows, printed as the
// bytes come, so memory stays flat whatever the entry holds. The character column is pure
// ASCII (every byte outside 0x20-0x7E a "."), so the dump is safe to print on a terminal.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "entry/showentry.h"
#include "hexdump/hexdump.h"
#include "interrupt.h"

#include <array>
#include <ostream>
#include <span>

namespace pakscope::cli {

namespace {

// Dump lines of bytes that arrive in pieces of any size. Lines hold 16 bytes; the pieces do
// not, so a short tail waits for the next piece (or the end) and the addresses run on unbroken.
class DumpLines {
public:
    explicit DumpLines(std::ostream& out) : m_out(out) {}

    // False when the output failed or a signal came: the run stops.
    bool take(std::span<const std::uint8_t> piece) {
        if (m_tailSize > 0) {
            const std::size_t fill = std::min(piece.size(), m_tail.size() - m_tailSize);
            std::copy_n(piece.begin(), fill, m_tail.begin() + std::ptrdiff_t(m_tailSize));
            m_tailSize += fill;
            piece = piece.subspan(fill);
            if (m_tailSize < m_tail.size()) return true;
            m_tailSize = 0;
            if (!write(m_tail)) return false;
        }
        const std::size_t whole = piece.size() / hexdump::kBytesPerLine * hexdump::kBytesPerLine;
        if (!write(piece.first(whole))) return false;
        std::copy(piece.begin() + std::ptrdiff_t(whole), piece.end(), m_tail.begin());
        m_tailSize = piece.size() - whole;
        return true;
    }

    // Writes the short last line, if any.
    bool finish() {
        const std::size_t n = m_tailSize;
        m_tailSize = 0;
        return write(std::span(m_tail).first(n));
    }

    // Bytes written out as lines.
    [[nodiscard]] std::uint64_t written() const { return m_written; }
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    bool write(std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return true;
        m_failed = !hexdump::HexDumpText(
            bytes, std::uint32_t(m_written),
            [this](std::string_view chunk) {
                m_out.write(chunk.data(), std::streamsize(chunk.size()));
                return bool(m_out) && !Interrupted();
            },
            hexdump::CharColumn::AsciiOnly);
        if (!m_failed) m_written += bytes.size();
        return !m_failed;
    }

    std::ostream& m_out;
    std::array<std::uint8_t, hexdump::kBytesPerLine> m_tail{};
    std::size_t m_tailSize = 0;
    std::uint64_t m_written = 0;
    bool m_failed = false;
};

}  // namespace

int DumpCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Dump);
    line.addFlag("raw");
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Dump));
    const auto number = ParseEntryNumber(positional[1]);
    if (!number) return line.usageError(err, NotAnEntryNumber(positional[1]));
    const std::string& package = positional[0];

    const std::optional<EntryRecord> e = OpenEntry(package, *number, err);
    if (!e) return kExitFailed;
    DumpLines lines(out);
    const entry::Streamed s = entry::StreamEntry(
        package, *e, !line.isSet("raw"),
        [&lines](std::span<const std::uint8_t> piece) { return lines.take(piece); });
    // What came out before a failure is printed too; the message says that it is not all.
    if (!lines.failed() && !Interrupted()) lines.finish();
    out.flush();
    if (Interrupted()) {
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    if (lines.failed() || !out) {
        Tell(err, CannotWriteDump());
        return kExitFailed;
    }
    if (!s.readable) {
        Tell(err, CannotReadEntry(package, *number));
        return kExitFailed;
    }
    if (s.decompressed && !s.result.ok()) {
        Tell(err, DoesNotDecompress(package, *number, s.result, lines.written()));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pakscope::cli

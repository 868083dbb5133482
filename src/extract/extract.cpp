#include "extract.h"

#include "gzipbridge/entrydata.h"
#include "gzipbridge/files.h"
#include "gzipbridge/gzipprocess.h"
#include "package/loader.h"
#include "targetdir.h"
#include "text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <memory>

namespace pakscope::extract {
namespace {

// Entry bytes are copied in pieces of this size, so a large entry never sits whole in memory.
constexpr std::size_t kChunk = 1 << 20;
// Entries prepared ahead of the oldest running tool at most (each holds a hidden file).
constexpr std::size_t kMaxQueued = 16;

// One entry on its way: the stored bytes are in a hidden file, a tool may be running on them.
struct Pending {
    EntryReport report;
    bool done = false;  // the report is final; nothing left to move into place
    TempFile output;    // the bytes that go under the entry's name
    TempFile stored;    // stored gzip bytes, the tool's input
    std::unique_ptr<GzipProcess> job;
};

// Nothing of the entry is written: its hidden files go at once.
void fail(Pending& p, Problem problem, int error = 0) {
    p.report.status = EntryStatus::Failed;
    p.report.decompressed = false;
    p.report.problem = problem;
    p.report.error = error;
    p.report.file.clear();
    p.output.discard();
    p.stored.discard();
    p.done = true;
}

class Run {
public:
    Run(FileSource& package, const TargetDir& dir, bool decompress, const ExtractOptions& options)
        : m_package(package), m_dir(dir), m_decompress(decompress), m_options(options),
          m_inFlight(std::max<std::size_t>(options.inFlight, 1)) {}

    void entries(const Catalogue& catalogue, const NamePool& names,
                 std::span<const std::size_t> indexes, ExtractResult& result) {
        m_result = &result;
        for (const std::size_t index : indexes) {
            if (m_stopped || cancelledNow()) break;
            Pending& p = m_queue.emplace_back();
            prepare(p, catalogue, names, index);
            // The next entry's bytes are in place; start its tool once a slot is free.
            if (!p.done && p.stored.valid()) {
                while (!m_stopped && runningCount() >= m_inFlight)
                    finishHead();
                if (m_stopped) break;
                // `gzip -d -c` reads the stored bytes on standard input: no argument names a file.
                if (cancelledNow()) break;
                p.job = std::make_unique<GzipProcess>(tool(), std::vector<std::string>{"-d", "-c"},
                                                      p.stored.path(), p.output.path());
            }
            while (!m_stopped && m_queue.size() > kMaxQueued)
                finishHead();
        }
        while (!m_stopped && !m_queue.empty())
            finishHead();
        result.cancelled = m_stopped;
        // Entries not reached after a stop: their tools are killed, their hidden files removed.
        m_queue.clear();
    }

private:
    // The cancel question; a yes stops the run for good.
    bool cancelledNow() {
        if (!m_stopped && m_options.cancelled && m_options.cancelled()) m_stopped = true;
        return m_stopped;
    }

    std::size_t runningCount() const {
        return std::size_t(std::count_if(m_queue.begin(), m_queue.end(),
                                         [](const Pending& p) { return p.job != nullptr; }));
    }

    const GzipTool& tool() {
        if (!m_tool) {
            m_tool = m_options.tool ? *m_options.tool : FindGzip();
            if (!m_tool->cancelled && m_options.cancelled) m_tool->cancelled = m_options.cancelled;
        }
        return *m_tool;
    }

    void prepare(Pending& p, const Catalogue& catalogue, const NamePool& names, std::size_t index) {
        EntryReport& r = p.report;
        r.index = index;
        if (index >= catalogue.count()) return fail(p, Problem::NoSuchEntry);
        const EntryRecord& e = catalogue.entries[index];
        const std::string_view gbk = names.text(e.Name);
        r.length = e.Length;
        const auto fileName = EntryFileName(gbk);
        r.name = fileName ? *fileName : text::GbkToUtf8(gbk);
        if (!fileName) {
            r.status = EntryStatus::Skipped;
            r.problem = Problem::NotPlainName;
            p.done = true;
            return;
        }
        r.file = m_dir / r.name;
        if (m_dir.occupant(r.name) == Occupant::Folder)
            return fail(p, Problem::FolderInTheWay);

        p.output = m_dir.makeTemp();
        if (!p.output.valid()) return fail(p, Problem::CannotCreate, errno);
        if (!copyStored(p, e)) return;
        r.cutShort = r.storedBytes < r.length;
        r.status = EntryStatus::Written;
    }

    // Copies the entry's bytes, as far as the package holds them, into the hidden file that
    // will carry them: the output itself, or the tool's input when they are to be decompressed.
    bool copyStored(Pending& p, const EntryRecord& e) {
        EntryReport& r = p.report;
        const std::uint64_t size = m_package.size();
        const std::uint64_t available = e.Offset < size ? size - e.Offset : 0;
        std::uint64_t left = std::min<std::uint64_t>(e.Length, available);
        std::vector<std::uint8_t> buf(std::size_t(std::min<std::uint64_t>(left, kChunk)));
        TempFile* sink = &p.output;
        std::uint64_t pos = e.Offset;
        bool first = true;
        while (left > 0) {
            if (cancelledNow()) return false;  // dropped with its hidden files
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left, kChunk));
            const std::size_t got = m_package.read(pos, std::span(buf).first(want));
            if (first && m_decompress && LooksLikeGzip(std::span(buf).first(got))) {
                p.stored = m_dir.makeTemp();
                if (!p.stored.valid()) {
                    fail(p, Problem::CannotCreate, errno);
                    return false;
                }
                sink = &p.stored;
                r.decompressed = true;
            }
            first = false;
            if (!sink->write(std::span(buf).first(got))) {
                fail(p, Problem::CannotWrite, errno);
                return false;
            }
            r.storedBytes += got;
            pos += got;
            left -= got;
            if (got < want) break;  // the file ended early or a read failed
        }
        if (!sink->close() || !p.output.close()) {
            fail(p, Problem::CannotWrite, errno);
            return false;
        }
        return true;
    }

    void finishHead() {
        Pending& p = m_queue.front();
        if (!p.done) complete(p);
        if (m_stopped) return;  // cancelled while its tool ran: dropped with the rest
        EntryReport& r = p.report;
        if (!r.file.empty()) {
            // A file written earlier in this run under the same name was just replaced.
            const auto [earlier, first] = m_written.try_emplace(r.file, m_result->entries.size());
            if (!first) {
                m_result->entries[earlier->second].replacedBy = r.index;
                earlier->second = m_result->entries.size();
            }
        }
        m_result->entries.push_back(std::move(r));
        m_queue.pop_front();
        if (m_options.progress &&
            !m_options.progress(m_result->entries.size(), m_result->requested))
            m_stopped = true;
    }

    // Moves the entry's bytes into place under its name.
    void complete(Pending& p) {
        EntryReport& r = p.report;
        if (p.job) {
            const GzipResult g = p.job->finish();
            p.job.reset();
            if (g.status == GzipStatus::Cancelled) {
                m_stopped = true;
                return;
            }
            if (!g.ok()) return keepStored(p, Describe(g));
        }
        if (!p.output.replace(r.file)) return fail(p, Problem::CannotWrite, errno);
    }

    // A decompression failed: the stored bytes go under the name + ".gz" if that name is free.
    void keepStored(Pending& p, const std::string& why) {
        EntryReport& r = p.report;
        p.output.discard();
        r.decompressed = false;
        const std::string gzName = r.name + ".gz";
        const std::filesystem::path gzPath = m_dir / gzName;
        r.toolDetail = why;
        if (p.stored.placeNew(gzPath)) {
            r.status = EntryStatus::WrittenRaw;
            r.problem = Problem::DecompressFailed;
            r.file = gzPath;
            return;
        }
        fail(p, Problem::RawNotKept, errno);
    }

    FileSource& m_package;
    const TargetDir& m_dir;
    bool m_decompress;
    const ExtractOptions& m_options;
    std::size_t m_inFlight;
    std::optional<GzipTool> m_tool;
    std::deque<Pending> m_queue;
    ExtractResult* m_result = nullptr;
    std::map<std::filesystem::path, std::size_t> m_written;  // file -> its report's position
    bool m_stopped = false;
};

bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

}  // namespace

std::size_t ExtractResult::writtenAsAsked() const {
    return std::size_t(std::count_if(entries.begin(), entries.end(), WrittenAsAsked));
}

std::optional<std::string> EntryFileName(std::string_view gbkName) {
    // Double-byte characters are masked so that only single-byte characters meet the test.
    std::string masked(gbkName);
    for (std::size_t i = 0; i + 1 < masked.size(); ++i) {
        const auto b = static_cast<unsigned char>(masked[i]);
        if (b >= 0x81 && b <= 0xFE && isTrailByte(static_cast<unsigned char>(masked[i + 1]))) {
            masked[i] = masked[i + 1] = 'x';
            ++i;
        }
    }
    if (!IsPlainFileName(masked)) return std::nullopt;
    return text::GbkToUtf8(gbkName);
}

ExtractResult ExtractEntries(const std::filesystem::path& package, const Catalogue& catalogue,
                             const NamePool& names, std::span<const std::size_t> indexes,
                             const std::filesystem::path& targetFolder, bool decompress,
                             const ExtractOptions& options) {
    ExtractResult result;
    result.requested = indexes.size();
    const auto dir = TargetDir::open(targetFolder, result.errorNumber);
    if (!dir) {
        result.error = RunError::FolderUnusable;
        result.errorPath = targetFolder;
        return result;
    }
    OpenError openError;
    const auto source = FileSource::open(package, &openError);
    if (!source) {
        result.error = RunError::PackageUnopenable;
        result.errorNumber = openError.number;
        result.errorPath = package;
        return result;
    }
    Run run(*source, *dir, decompress, options);
    run.entries(catalogue, names, indexes, result);
    return result;
}

}  // namespace pakscope::extract

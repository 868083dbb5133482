#include "layout.h"

#include "gzipbridge/entrydata.h"
#include "gzipbridge/gzipprocess.h"
#include "regularfile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace pakscope::builder {
namespace {

std::string fileNamePart(const std::string& path) {
    return LooseFileEntryName(std::filesystem::path(path));
}

std::string hex8(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// One compression in flight: the tool reads the loose file through the descriptor opened
// when it was examined, so what was checked is what gets compressed.
struct Compression {
    std::size_t index;
    RegularFile input;
    std::filesystem::path output;
    std::unique_ptr<GzipProcess> process;
};

void finishCompression(Compression& c, const std::filesystem::path& file, PreparedFile& out) {
    const GzipResult gz = c.process->finish();
    c.process.reset();
    if (!gz.ok()) {
        out.problem = ItemProblem::CannotCompress;
        out.error = "cannot compress " + file.string() + ": " + Describe(gz);
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(c.output, ec);
    if (ec || size == 0) {
        out.problem = ItemProblem::CannotCompress;
        out.error = "cannot compress " + file.string() + ": the tool left no data";
        return;
    }
    out.size = std::int64_t(size);
    out.preparedPath = c.output;
}

}  // namespace

std::shared_ptr<WorkFolder> WorkFolder::make(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "pakscope-build-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
        error = "cannot create a private folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<WorkFolder>(new WorkFolder(pattern));
}

WorkFolder::~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

Preparation PrepareNewFiles(const std::vector<std::filesystem::path>& files, const GzipTool& tool,
                            const Progress& progress) {
    constexpr std::size_t kInFlight = 2;  // one tool run per core
    Preparation out;
    out.files.resize(files.size());
    std::vector<std::size_t> sameAs(files.size());
    std::map<std::pair<dev_t, ino_t>, std::size_t> firstMention;
    std::deque<Compression> running;
    std::size_t done = 0;
    auto report = [&] {
        ++done;
        if (progress && !progress(done, files.size())) out.cancelled = true;
    };
    auto finishOldest = [&] {
        Compression& c = running.front();
        finishCompression(c, files[c.index], out.files[c.index]);
        running.pop_front();
        report();
    };

    for (std::size_t i = 0; i < files.size() && !out.cancelled; ++i) {
        sameAs[i] = i;
        PreparedFile& p = out.files[i];
        RegularFile file(files[i]);
        if (!file.ok()) {
            p.problem = file.problem() == RegularFile::Problem::NotRegular ? ItemProblem::NotRegular
                                                                            : ItemProblem::CannotOpen;
            p.error = DescribeRefusal(file, files[i]);
            report();
            continue;
        }
        const auto [known, fresh] = firstMention.try_emplace({file.device(), file.inode()}, i);
        if (!fresh) {
            sameAs[i] = known->second;
            report();
            continue;
        }
        std::array<std::uint8_t, 2> head{};
        const std::int64_t n = file.readAt(head, 0);
        if (n < 0) {
            p.problem = ItemProblem::CannotOpen;
            p.error = "cannot read " + files[i].string();
            report();
            continue;
        }
        if (n == 2 && LooksLikeGzip(head)) {
            p.size = std::int64_t(file.size());
            report();
            continue;
        }
        if (!out.folder) {
            std::string error;
            out.folder = WorkFolder::make(error);
            if (!out.folder) {
                p.problem = ItemProblem::CannotCompress;
                p.error = "cannot compress " + files[i].string() + ": " + error;
                report();
                continue;
            }
        }
        while (running.size() >= kInFlight && !out.cancelled) finishOldest();
        if (out.cancelled) break;
        std::filesystem::path input = "/proc/self/fd/" + std::to_string(file.fd());
        if (std::error_code ec; !std::filesystem::exists(input, ec)) input = files[i];  // no /proc
        const std::filesystem::path output = out.folder->path() / (std::to_string(i) + ".gz");
        auto process = std::make_unique<GzipProcess>(tool, std::vector<std::string>{"-n", "-c"}, input, output);
        running.push_back({i, std::move(file), output, std::move(process)});
    }
    while (!running.empty() && !out.cancelled) finishOldest();
    running.clear();  // after a cancel: tools still running are killed
    if (out.cancelled) return out;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (sameAs[i] != i) out.files[i] = out.files[sameAs[i]];
    return out;
}

IndexLayout BuildIndex(Composition& composition, Diagnostics& debug, const GzipTool& tool,
                       const Progress& progress) {
    IndexLayout layout;
    const std::size_t rows = composition.ComposedCount();

    // Loose files first, all of them at once: their sizes are needed before any offset.
    std::vector<std::filesystem::path> looseFiles;
    for (std::size_t k = 0; k < rows; ++k) {
        if (composition.ComposedOrigins[k] >= kPreparedBase) {
            composition.ComposedOrigins[k] = kLooseFile;  // a later run prepares afresh
            looseFiles.emplace_back(composition.ComposedRecords[k].Name);
        }
    }
    Preparation prepared = PrepareNewFiles(looseFiles, tool, progress);
    layout.work = prepared.folder;
    if (prepared.cancelled) {
        layout.cancelled = true;
        layout.error = "cancelled";
        return layout;
    }

    layout.NewHeader.Magic = kMagic;
    layout.NewHeader.InfoOffset = kNewInfoOffset;
    std::uint64_t total = kNewInfoOffset;
    std::vector<std::uint32_t> offsetFields(rows, 0);
    std::vector<std::uint8_t>& index = layout.IndexBuffer;
    layout.Sizes.resize(rows);
    std::map<std::filesystem::path, OriginCode> copyCodes;

    // First pass: names, lengths and extras; offsets come once the index size is known.
    std::size_t nextLoose = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        std::string name;
        std::uint64_t size = 0;
        const bool loose = composition.ComposedOrigins[k] == kLooseFile;
        if (loose) {
            const PreparedFile& p = prepared.files[nextLoose++];
            if (p.size < 1) {
                debug.DebugPrint("Error !");
                layout.failedItem = k;
                layout.problem = p.problem == ItemProblem::None ? ItemProblem::CannotOpen : p.problem;
                layout.error = p.error.empty() ? "cannot prepare " + record.Name : p.error;
                return layout;
            }
            if (!p.preparedPath.empty()) {
                const auto code = OriginCode(kPreparedBase + layout.PreparedPaths.size());
                const auto [it, fresh] = copyCodes.try_emplace(p.preparedPath, code);
                if (fresh) layout.PreparedPaths.push_back(p.preparedPath);
                composition.ComposedOrigins[k] = it->second;
            }
            name = fileNamePart(record.Name);
            size = std::uint64_t(p.size);
        } else {
            name = record.Name;
            size = record.Length;
        }
        if (size > 0xFFFFFFFFu) {
            layout.failedItem = k;
            layout.problem = ItemProblem::TooLarge;
            layout.error = "too large for a package: " + record.Name;
            return layout;
        }
        const std::string_view cut = std::string_view(name).substr(0, kMaxNameBytes);
        const std::size_t at = index.size();
        index.resize(at + cut.size() + 17, 0);
        PutWord(index, at, std::uint32_t(cut.size() + 1));
        std::copy(cut.begin(), cut.end(), index.begin() + std::ptrdiff_t(at + 4));
        offsetFields[k] = std::uint32_t(at + cut.size() + 5);
        PutWord(index, offsetFields[k] + 4, std::uint32_t(size));
        PutWord(index, offsetFields[k] + 8, record.Extra);
        layout.Sizes[k] = std::uint32_t(size);
        total += size + cut.size() + 9;
        // Entry names are GBK already; a loose file's path is turned into GBK for the viewer.
        debug.DebugPrintValue(loose ? DebugText(record.Name) : record.Name, std::int32_t(k), 2);
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kNewInfoOffset + indexLength;
    if (total > 0xFFFFFFFFu) {
        layout.failedItem = rows ? rows - 1 : 0;
        layout.problem = ItemProblem::PackageTooLarge;
        layout.error = "the package would pass 4 GiB";
        return layout;
    }
    debug.DebugPrint("** Offset start at $" + hex8(std::uint32_t(position)));
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));

    // Second pass: each item's data follows its record's NameLength, name and DataLength.
    std::size_t read = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::uint32_t l = GetWord(index, read);
        position += l + 8;
        PutWord(index, offsetFields[k], std::uint32_t(position));
        position += GetWord(index, read + l + 8);
        read += l + 16;
    }

    layout.NewHeader.FileSize = std::uint32_t(total);
    layout.NewHeader.HeaderSize = std::uint32_t(kNewInfoOffset + indexLength - 8);
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));
    debug.DebugHexDump(offsetFields.data(), 0, std::int32_t(4 * rows));
    layout.ok = true;
    return layout;
}

}  // namespace pakscope::builder

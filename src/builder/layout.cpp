#include "layout.h"

#include "gzipbridge/entrydata.h"
#include "gzipbridge/files.h"

#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <sys/stat.h>

namespace pakscope::builder {
namespace {

struct Examined {
    std::int64_t size = -1;
    bool gzip = false;
    std::string error;
};

// Size and first bytes of a loose file.
Examined examine(const std::filesystem::path& file) {
    std::array<std::uint8_t, 2> head{};
    const std::int64_t n = ReadFileRange(head, 0, file);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {-1, false, "cannot open " + file.string()};
    if (n < 0) return {-1, false, "cannot read " + file.string()};
    return {std::int64_t(st.st_size), n == 2 && LooksLikeGzip(head), {}};
}

std::filesystem::path copyPath(const std::filesystem::path& file) {
    return file.string() + ".x";
}

// Copies the file to "<path>.x", replacing an earlier copy; the copy is then compressed in place.
bool makeCopy(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::filesystem::copy_file(file, copyPath(file), std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot copy " + file.string() + " to " + copyPath(file).string() + ": " + ec.message();
    return !ec;
}

void finishCopy(const std::filesystem::path& file, const GzipResult& gz, PreparedFile& out) {
    if (!gz.ok()) {
        out.error = "cannot compress " + copyPath(file).string() + ": " + Describe(gz);
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(copyPath(file), ec);
    if (ec) {
        out.error = "cannot read " + copyPath(file).string();
        return;
    }
    out.size = std::int64_t(size);
    out.preparedPath = copyPath(file);
}

std::string fileNamePart(const std::string& path) {
    return LooseFileEntryName(std::filesystem::path(path));
}

std::string hex8(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

}  // namespace

PreparedFile PrepareNewFile(const std::filesystem::path& file, const GzipTool& tool) {
    return PrepareNewFiles({file}, tool).front();
}

std::vector<PreparedFile> PrepareNewFiles(const std::vector<std::filesystem::path>& files,
                                          const GzipTool& tool, const Progress& progress) {
    constexpr std::size_t kInFlight = 2;  // one tool run per core
    std::vector<PreparedFile> out(files.size());
    struct Pending {
        std::size_t index;
        std::unique_ptr<GzipJob> job;
    };
    std::deque<Pending> running;
    auto finishOldest = [&] {
        Pending p = std::move(running.front());
        running.pop_front();
        finishCopy(files[p.index], p.job->finish(), out[p.index]);
        if (progress) progress(p.index + 1, files.size());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Examined ex = examine(files[i]);
        if (!ex.error.empty()) {
            out[i].error = ex.error;
            continue;
        }
        if (ex.gzip) {
            out[i].size = ex.size;
            if (ex.size < 1) out[i].error = "empty file " + files[i].string();
            continue;
        }
        if (!makeCopy(files[i], out[i].error)) continue;
        while (running.size() >= kInFlight) finishOldest();
        auto job = std::make_unique<GzipJob>(copyPath(files[i]), GzipMode::Compress, tool);
        job->start();
        running.push_back({i, std::move(job)});
    }
    while (!running.empty()) finishOldest();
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
    const std::vector<PreparedFile> prepared = PrepareNewFiles(looseFiles, tool, progress);

    layout.NewHeader.Magic = kMagic;
    layout.NewHeader.InfoOffset = kNewInfoOffset;
    std::uint64_t total = kNewInfoOffset;
    std::vector<std::uint32_t> offsetFields(rows, 0);
    std::vector<std::uint8_t>& index = layout.IndexBuffer;
    layout.Sizes.resize(rows);

    // First pass: names, lengths and extras; offsets come once the index size is known.
    std::size_t nextLoose = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        std::string name;
        std::uint64_t size = 0;
        if (composition.ComposedOrigins[k] == kLooseFile) {
            const PreparedFile& p = prepared[nextLoose++];
            if (p.size < 1) {
                debug.DebugPrint("Error !");
                layout.failedItem = k;
                layout.error = p.error.empty() ? "cannot prepare " + record.Name : p.error;
                return layout;
            }
            if (!p.preparedPath.empty()) {
                composition.ComposedOrigins[k] = OriginCode(kPreparedBase + layout.PreparedPaths.size());
                layout.PreparedPaths.push_back(p.preparedPath);
            }
            name = fileNamePart(record.Name);
            size = std::uint64_t(p.size);
        } else {
            name = record.Name;
            size = record.Length;
        }
        if (size > 0xFFFFFFFFu) {
            layout.failedItem = k;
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
        debug.DebugPrintValue(record.Name, std::int32_t(k), 2);
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kNewInfoOffset + indexLength;
    if (total > 0xFFFFFFFFu) {
        layout.failedItem = rows ? rows - 1 : 0;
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

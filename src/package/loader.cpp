#include "loader.h"

#include <algorithm>
#include <vector>

namespace pakscope {

std::size_t MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= m_bytes.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(out.size(), m_bytes.size() - offset);
    std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), n, out.begin());
    return n;
}

std::unique_ptr<FileSource> FileSource::open(const std::filesystem::path& path, OpenError* error) {
    files::RegularFile file(path);
    if (file.ok()) return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
    if (error) {
        error->number = file.errorNumber();
        error->notRegularFile = file.problem() == files::RegularFile::Problem::NotRegular;
    }
    return nullptr;
}

std::size_t FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::int64_t n = m_file.readAt(out, offset);
    return n < 0 ? 0 : std::size_t(n);
}

std::size_t OpenedFileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::int64_t n = m_file.readAt(out, offset);
    return n < 0 ? 0 : std::size_t(n);
}

std::int32_t IndexReadLength(const PackageHeader& header) {
    return std::int32_t(header.HeaderSize - header.InfoOffset + 4u);
}

namespace {

std::optional<std::uint32_t> wordAt(ByteSource& source, std::uint64_t offset) {
    std::array<std::uint8_t, 4> w{};
    if (source.read(offset, w) != w.size()) return std::nullopt;
    return GetWord(w, 0);
}

// Chooses how many index bytes to walk. The header's value is taken when it lies inside
// the file; otherwise (negative, as in packages written with HeaderSize 0, or past the end)
// the index is taken to end where the first entry's data record begins.
void planIndex(ByteSource& source, LoadedPackage& pkg) {
    const std::uint64_t infoOffset = pkg.header.InfoOffset;
    if (infoOffset >= source.size()) return;
    const std::uint64_t room = source.size() - infoOffset;

    const std::int32_t r = IndexReadLength(pkg.header);
    if (r == 0) {
        pkg.indexSource = IndexSource::HeaderSize;
        return;
    }
    if (r > 0 && std::uint64_t(r) <= room) {
        pkg.indexSource = IndexSource::HeaderSize;
        pkg.indexLength = std::uint64_t(r);
        return;
    }
    bool pastEnd = r > 0;
    const auto nameLength = wordAt(source, infoOffset);
    const auto offset = nameLength ? wordAt(source, infoOffset + 4 + *nameLength) : std::nullopt;
    if (offset) {
        const std::int64_t bodyStart = std::int64_t(*offset) - std::int64_t(*nameLength) - 8;
        const std::int64_t length = bodyStart - std::int64_t(infoOffset);
        if (length >= 1 && std::uint64_t(length) <= room) {
            pkg.indexSource = IndexSource::FirstEntry;
            pkg.indexLength = std::uint64_t(length);
            return;
        }
        pastEnd = pastEnd || length >= 1;
    }
    // A file cut short: list the entries that lie whole inside what is left of it.
    if (pastEnd) {
        pkg.indexSource = IndexSource::FileEnd;
        pkg.indexLength = room;
    }
}

}  // namespace

LoadedPackage ReadPackage(ByteSource& source) {
    LoadedPackage pkg;
    pkg.bytesOnDisk = source.size();
    std::array<std::uint8_t, kHeaderBytes> head{};
    const auto header = PackageHeader::parse(std::span(head).first(source.read(0, head)));
    if (!header || !header->hasMagic()) {
        pkg.status = LoadStatus::NotAPackage;
        return pkg;
    }
    pkg.status = LoadStatus::Ok;
    pkg.header = *header;

    planIndex(source, pkg);
    if (pkg.indexLength == 0) return pkg;

    // The walk may look up to 16 bytes past the index end (the last entry's fields).
    const std::uint64_t want = std::min<std::uint64_t>(pkg.indexLength + 16, kMaxIndexRead);
    std::vector<std::uint8_t> buffer(std::size_t(want), 0);
    buffer.resize(source.read(pkg.header.InfoOffset, buffer));
    pkg.walkEnd = WalkIndex(buffer, pkg.indexLength, pkg.namePool, pkg.catalogue);
    return pkg;
}

LoadedPackage LoadPackageFile(const std::filesystem::path& path) {
    LoadedPackage failed;
    auto file = FileSource::open(path, &failed.openError);
    if (!file) return failed;
    return ReadPackage(*file);
}

}  // namespace pakscope

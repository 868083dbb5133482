/*
 * Reads the index in one go, then steps a cursor over it and copies each entry's fields as stored.
 * The walk ends at the index end, at the caller's count or at an entry not whole in the bytes
 * read, which the second overload turns into an error.
 */
#include "rawindex.h"

#include <algorithm>

namespace pakscope {

RawIndex ReadRawIndex(const files::RegularFile& in, const LoadedPackage& pkg, std::size_t most) {
    // Any walk that ends at the index end or at a capacity lies inside kMaxIndexRead bytes.
    const std::uint64_t want = std::min<std::uint64_t>(pkg.indexLength + 16, kMaxIndexRead);
    std::vector<std::uint8_t> index(std::size_t(want), 0);
    // Shrinks the buffer to what was read, so the bounds checks below hold after a short read; a
    // negative result leaves it empty.
    index.resize(std::size_t(std::max<std::int64_t>(0, in.readAt(index, pkg.header.InfoOffset))));
    RawIndex raw;
    std::uint64_t c = 0;
    while (c < pkg.indexLength && c + 4 <= index.size() && raw.entries.size() < most) {
        RawEntry e;
        e.nameLength = GetWord(index, std::size_t(c));
        // 64-bit sums cannot wrap on a huge nameLength. With c = 0 and nameLength 10, fields is 14
        // and the next entry starts at 26.
        const std::uint64_t fields = c + 4 + e.nameLength;
        if (fields + 12 > index.size()) {
            raw.cut = true;
            break;
        }
        e.nameField.assign(index.begin() + std::ptrdiff_t(c + 4),
                           index.begin() + std::ptrdiff_t(fields));
        e.name = e.nameField.substr(0, e.nameField.find('\0'));
        e.Offset = GetWord(index, std::size_t(fields));
        e.Length = GetWord(index, std::size_t(fields + 4));
        e.Extra = GetWord(index, std::size_t(fields + 8));
        raw.entries.push_back(std::move(e));
        c = fields + 12;
    }
    raw.bytes = c;
    return raw;
}

std::optional<RawIndex> ReadRawIndex(const files::RegularFile& in, const LoadedPackage& pkg,
                                     std::string& error) {
    RawIndex raw = ReadRawIndex(in, pkg, std::size_t(-1));
    if (raw.cut) {
        error = "the index runs past its end";
        return std::nullopt;
    }
    return raw;
}

}  // namespace pakscope

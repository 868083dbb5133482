#pragma once
// The index exactly as stored: NameLength, the whole Name field, Offset, Length, Extra of each
// entry, as far as the walk of the loader takes them. The catalogue keeps names cut at 255
// bytes and no NameLength; round trip and verify need both.

#include "files/regularfile.h"
#include "loader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pakscope {

// One index entry exactly as stored.
struct RawEntry {
    std::uint32_t nameLength = 0;
    std::string nameField;  // the L bytes of the Name field
    std::string name;       // up to the first NUL
    std::uint32_t Offset = 0, Length = 0, Extra = 0;
};

struct RawIndex {
    std::vector<RawEntry> entries;
    std::uint64_t bytes = 0;  // what the entries take of the index
    bool cut = false;         // an entry starts inside the index but does not lie whole in it
};

// Walks the index of a loaded package from InfoOffset, taking at most `most` entries (the
// catalogue's count takes exactly the entries a reader lists). Never fails: an entry that runs
// past what the file holds ends the walk with `cut` set.
[[nodiscard]] RawIndex ReadRawIndex(const files::RegularFile& in, const LoadedPackage& pkg,
                                    std::size_t most);

// The whole index, or nullopt with "the index runs past its end" in `error`.
[[nodiscard]] std::optional<RawIndex> ReadRawIndex(const files::RegularFile& in,
                                                   const LoadedPackage& pkg, std::string& error);

}  // namespace pakscope

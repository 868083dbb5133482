// pakscope-cli starts without the window system: the libraries its file asks the loader for
// (its DT_NEEDED entries, read from the ELF file itself) hold no Qt module but Core and
// Network, and nothing for drawing, windows or the desktop bus.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;

template <typename T> std::optional<T> at(const Bytes& file, std::uint64_t offset) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

// The DT_NEEDED names of a 64-bit little-endian ELF file: its dynamic section, read through
// the section headers, with names from the string table that section links to. nullopt when
// the file is not such an ELF or its tables do not add up.
std::optional<std::vector<std::string>> neededLibraries(const Bytes& file) {
    const auto header = at<Elf64_Ehdr>(file, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    const auto section = [&](std::uint64_t k) {
        return at<Elf64_Shdr>(file, header->e_shoff + k * header->e_shentsize);
    };
    for (std::uint64_t k = 0; k < header->e_shnum; ++k) {
        const auto dynamic = section(k);
        if (!dynamic) return std::nullopt;
        if (dynamic->sh_type != SHT_DYNAMIC) continue;
        const auto strings = section(dynamic->sh_link);
        if (!strings) return std::nullopt;
        std::vector<std::string> names;
        for (std::uint64_t d = 0; d + sizeof(Elf64_Dyn) <= dynamic->sh_size;
             d += sizeof(Elf64_Dyn)) {
            const auto entry = at<Elf64_Dyn>(file, dynamic->sh_offset + d);
            if (!entry) return std::nullopt;
            if (entry->d_tag == DT_NULL) break;
            if (entry->d_tag != DT_NEEDED) continue;
            const std::uint64_t name = strings->sh_offset + entry->d_un.d_val;
            if (name >= file.size()) return std::nullopt;
            names.emplace_back(file.data() + name, strnlen(file.data() + name, file.size() - name));
        }
        return names;
    }
    return std::nullopt;
}

}  // namespace

TEST(CliLinks, NoWindowSystemLibraryIsNeeded) {
    std::ifstream in(PAKSCOPE_CLI, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in) << PAKSCOPE_CLI;
    Bytes file(std::size_t(in.tellg()));
    in.seekg(0);
    ASSERT_TRUE(in.read(file.data(), std::streamsize(file.size())));
    const auto needed = neededLibraries(file);
    ASSERT_TRUE(needed) << "not a 64-bit ELF file with a dynamic section";
    // The reader sees what is surely there.
    EXPECT_NE(std::find(needed->begin(), needed->end(), "libQt6Core.so.6"), needed->end());

    const char* const allowedQt[] = {"libQt6Core.", "libQt6Network."};
    const char* const forbidden[] = {"libGL",         "libEGL",       "libOpenGL",  "libX11",
                                     "libxcb",        "libxkbcommon", "libdbus",    "libwayland",
                                     "libfontconfig", "libfreetype",  "libharfbuzz"};
    const auto startsWith = [](const std::string& s, const char* prefix) {
        return s.rfind(prefix, 0) == 0;
    };
    for (const std::string& lib : *needed) {
        if (startsWith(lib, "libQt")) {
            EXPECT_TRUE(std::any_of(std::begin(allowedQt), std::end(allowedQt), [&](const char* p) {
                return startsWith(lib, p);
            })) << lib;
        }
        for (const char* prefix : forbidden)
            EXPECT_FALSE(startsWith(lib, prefix)) << lib;
    }
}

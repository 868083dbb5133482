// The command-line programs start without the window system: the libraries their files ask the
// loader for (their DT_NEEDED entries, read from the ELF file itself) hold nothing for drawing,
// windows or the desktop bus. pakscope-cli needs no Qt at all; pakscope-cli-full, which it
// hands the other commands to, no Qt module but Core and Network.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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

std::vector<std::string> neededBy(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in) << path;
    if (!in) return {};
    Bytes file(std::size_t(in.tellg()));
    in.seekg(0);
    EXPECT_TRUE(in.read(file.data(), std::streamsize(file.size())));
    const auto needed = neededLibraries(file);
    EXPECT_TRUE(needed) << path << ": not a 64-bit ELF file with a dynamic section";
    return needed.value_or(std::vector<std::string>{});
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

void expectNoWindowSystem(const std::vector<std::string>& needed) {
    const char* const forbidden[] = {"libQt6Gui",  "libQt6Widgets", "libGL",         "libEGL",
                                     "libOpenGL",  "libX11",        "libxcb",        "libxkbcommon",
                                     "libdbus",    "libwayland",    "libfontconfig", "libfreetype",
                                     "libharfbuzz"};
    for (const std::string& lib : needed)
        for (const char* prefix : forbidden)
            EXPECT_FALSE(startsWith(lib, prefix)) << lib;
}

}  // namespace

TEST(CliLinks, TheQuickProgramNeedsNoQt) {
    const std::vector<std::string> needed = neededBy(PAKSCOPE_CLI);
    // The reader sees what is surely there.
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libdeflate.so.0"), needed.end());
    for (const std::string& lib : needed)
        EXPECT_FALSE(startsWith(lib, "libQt") || startsWith(lib, "libicu")) << lib;
    expectNoWindowSystem(needed);
}

TEST(CliLinks, TheFullProgramNeedsNoWindowSystem) {
    const std::vector<std::string> needed = neededBy(PAKSCOPE_CLI_FULL);
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libQt6Core.so.6"), needed.end());
    const char* const allowedQt[] = {"libQt6Core.", "libQt6Network."};
    for (const std::string& lib : needed) {
        if (startsWith(lib, "libQt")) {
            EXPECT_TRUE(std::any_of(std::begin(allowedQt), std::end(allowedQt), [&](const char* p) {
                return startsWith(lib, p);
            })) << lib;
        }
    }
    expectNoWindowSystem(needed);
}

namespace {

struct Ran {
    int status = -1;
    std::string err;
};

// Runs `program ARGS` with standard output and error into a file of `folder`, and waits for it.
Ran run(const std::string& program, std::vector<std::string> args, const std::string& folder) {
    const std::string errPath = folder + "/err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Ran r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    std::ifstream in(errPath);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace

// A command that needs Qt is done by the full program, in the same process; without it beside
// the quick one, the user is told which file is missing.
TEST(CliLinks, CommandsAreHandedOverToTheFullProgram) {
    char pattern[] = "/tmp/pakscope-links-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;

    Ran r = run(PAKSCOPE_CLI, {"verify", folder + "/none.mrp"}, folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("none.mrp: not read"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("cannot start"), std::string::npos) << r.err;

    // The quick program alone in a folder.
    const std::string alone = folder + "/pakscope-cli";
    {
        std::ifstream from(PAKSCOPE_CLI, std::ios::binary);
        std::ofstream to(alone, std::ios::binary);
        to << from.rdbuf();
    }
    ASSERT_EQ(::chmod(alone.c_str(), 0700), 0);
    r = run(alone, {"verify", folder + "/none.mrp"}, folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "pakscope-cli: cannot start " + folder +
                         "/../lib/pakscope/pakscope-cli-full: No such file or directory\n");
    // What it does itself still works there.
    r = run(alone, {"list", folder + "/none.mrp"}, folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("cannot start"), std::string::npos) << r.err;

    std::filesystem::remove_all(folder);
}

// Writes COUNT packages of ENTRIES gzip entries each into a folder, as p0000.mrp ...; every
// entry holds BYTES bytes of varied decimal text on one line, and every seventh entry (counted
// over all packages) holds the word "needle" once. With --gz, every entry's gzip stream is
// also written as DIR/gz/p0000/e0000.txt.gz ...: the reference loop's input.
// Usage: make_grep_packages DIR COUNT ENTRIES BYTES [--gz]

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6 || (argc == 6 && std::strcmp(argv[5], "--gz") != 0)) {
        std::fprintf(stderr, "usage: make_grep_packages DIR COUNT ENTRIES BYTES [--gz]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::size_t count = std::strtoull(argv[2], nullptr, 10);
    const std::size_t entries = std::strtoull(argv[3], nullptr, 10);
    const std::size_t bytes = std::strtoull(argv[4], nullptr, 10);
    const bool loose = argc == 6;
    std::error_code ec;
    for (std::size_t p = 0; p < count; ++p) {
        char name[64];
        std::snprintf(name, sizeof name, "p%04zu", p);
        const std::filesystem::path looseDir = dir / "gz" / name;
        if (loose) std::filesystem::create_directories(looseDir, ec);
        std::vector<fixtures::Entry> list;
        for (std::size_t k = 0; k < entries; ++k) {
            std::string content;
            for (std::size_t v = p * 131 + k * 7; content.size() < bytes; v += 3)
                content += std::to_string(v) + ' ';
            content.resize(bytes);
            const std::size_t serial = p * entries + k;
            if (serial % 7 == 0 && bytes >= 6) content.replace(serial % (bytes - 5), 6, "needle");
            std::snprintf(name, sizeof name, "e%04zu.txt", k);
            fixtures::Entry e{name,
                              pakscope::GzipBytes(fixtures::Bytes(content.begin(), content.end()))};
            if (loose) fixtures::writeFile(looseDir / (std::string(name) + ".gz"), e.data);
            list.push_back(std::move(e));
        }
        std::snprintf(name, sizeof name, "p%04zu.mrp", p);
        const fixtures::Bytes package = fixtures::makePackage(list);
        fixtures::writeFile(dir / name, package);
        if (std::filesystem::file_size(dir / name, ec) != package.size() || ec) {
            std::fprintf(stderr, "make_grep_packages: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}

// Writes COUNT packages of ENTRIES gzip entries each into a folder, as p0000.mrp ...; with
// --gz also, per package, one .gz file under DIR/gz/ holding the same streams one after the
// other (a multi-member file `gzip -t` checks whole): the reference loop's input.
// Usage: make_verify_packages DIR COUNT ENTRIES [--gz]

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--gz") != 0)) {
        std::fprintf(stderr, "usage: make_verify_packages DIR COUNT ENTRIES [--gz]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::size_t count = std::strtoull(argv[2], nullptr, 10);
    const std::size_t entries = std::strtoull(argv[3], nullptr, 10);
    const bool loose = argc == 5;
    std::error_code ec;
    if (loose) std::filesystem::create_directories(dir / "gz", ec);
    for (std::size_t p = 0; p < count; ++p) {
        std::vector<fixtures::Entry> list;
        fixtures::Bytes members;
        for (std::size_t k = 0; k < entries; ++k) {
            // 2 KiB of varied text per entry: a few hundred bytes once compressed.
            std::string content;
            for (std::size_t v = p * 131 + k * 7; content.size() < 2048; v += 3)
                content += std::to_string(v) + ' ';
            content.resize(2048);
            char name[32];
            std::snprintf(name, sizeof name, "e%04zu.txt", k);
            fixtures::Entry e{name,
                              pakscope::GzipBytes(fixtures::Bytes(content.begin(), content.end()))};
            members.insert(members.end(), e.data.begin(), e.data.end());
            list.push_back(std::move(e));
        }
        char file[32];
        std::snprintf(file, sizeof file, "p%04zu.gz", p);
        if (loose) fixtures::writeFile(dir / "gz" / file, members);
        std::snprintf(file, sizeof file, "p%04zu.mrp", p);
        const fixtures::Bytes package = fixtures::makePackage(list);
        fixtures::writeFile(dir / file, package);
        if (std::filesystem::file_size(dir / file, ec) != package.size() || ec) {
            std::fprintf(stderr, "make_verify_packages: cannot write %s\n", (dir / file).c_str());
            return 1;
        }
    }
    return 0;
}

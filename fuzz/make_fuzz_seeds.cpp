// Writes a handful of small packages into a folder, as the fuzzer's first corpus:
// every HeaderSize convention, GBK names, a gzip-looking entry, the capacities and a few
// damaged shapes.

#include "fixtures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    using fixtures::Entry;
    using fixtures::HeaderConvention;

    const std::vector<Entry> three = {
        {"logo.bmp", {0x1F, 0x8B, 8, 0, 0, 0}, 7},
        {"\xD6\xD0\xCE\xC4.txt", {'h', 'i', 0x00, 0x7F, 0xFF}, 0xFFFFFFFF},
        {"z", {}, 42},
    };
    int written = 0;
    auto put = [&](const std::string& name, const fixtures::Bytes& bytes) {
        fixtures::writeFile(dir / (name + ".mrp"), bytes);
        ++written;
    };

    auto one = fixtures::makePackage({{"a", {1, 2, 3}}});
    fixtures::putWord(one, 4, 250);
    put("one-entry", one);
    put("three-minus8", fixtures::makePackage(three, HeaderConvention::MinusEight));
    put("three-minus4", fixtures::makePackage(three, HeaderConvention::MinusFour));
    put("three-zero", fixtures::makePackage(three, HeaderConvention::Zero));
    put("long-name", fixtures::makePackage({{std::string(300, 'n'), {1}}, {"b", {2}}}));
    put("many", fixtures::makePackage(std::vector<Entry>(40, Entry{"e.bin", {0xAA}})));

    // At the capacities: more entries than the table holds, more name bytes than the pool.
    put("entry-limit", fixtures::makePackage(std::vector<Entry>(2100, Entry{"e", {}})));
    const Entry longName{std::string(255, 'n'), {}};
    put("pool-full", fixtures::makePackage(std::vector<Entry>(300, longName)));

    auto cut = fixtures::makePackage(three);
    cut.resize(240 + 30);
    put("cut-short", cut);
    auto huge = fixtures::makePackage(three);
    fixtures::putWord(huge, 240 + 25, 0xFFFFFFF0);  // the second NameLength
    put("huge-name-length", huge);

    std::printf("%d seed packages in %s\n", written, dir.c_str());
    return 0;
}

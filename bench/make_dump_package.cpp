// Writes a package for the dump timing: entry 1 holds BIG random bytes, entry 2 SMALL ones.
// Usage: make_dump_package PACKAGE BIG SMALL

#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The seed must not be zero, or every byte comes out zero. The same seed and size give the same
// bytes again.
fixtures::Bytes randomBytes(std::size_t n, std::uint64_t seed) {
    fixtures::Bytes out(n);
    std::uint64_t state = seed;
    for (auto& b : out) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        b = std::uint8_t(state >> 24);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_dump_package PACKAGE BIG SMALL\n");
        return 2;
    }
    // Text that doesn't start with a number gives 0 and so an entry without bytes; "1M" is read as
    // 1.
    const std::size_t big = std::strtoull(argv[2], nullptr, 10);
    const std::size_t small = std::strtoull(argv[3], nullptr, 10);
    const auto package =
        fixtures::makePackage({{"big.bin", randomBytes(big, 0x9E3779B97F4A7C15ull)},
                               {"small.bin", randomBytes(small, 0xD1B54A32D192ED03ull)}});
    fixtures::writeFile(argv[1], package);
    std::error_code ec;
    // On failure file_size returns the largest value and sets ec, so a missing file ends here as
    // well as one cut short.
    if (std::filesystem::file_size(argv[1], ec) != package.size() || ec) {
        std::fprintf(stderr, "make_dump_package: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

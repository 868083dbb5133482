// What an entry shows: the bytes the main window keeps (ShowEntry) and the stream the CLI
// prints (StreamEntry), from packages laid out byte by byte.
#include "entry/showentry.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

using namespace pakscope;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 13 + (i >> 8));
    return b;
}

Bytes first(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n));
}

// A package whose last entry holds `stored`, written to `path` short of its last `cutBy`
// bytes; returns that entry's record.
EntryRecord writePackage(const fs::path& path, const std::string& name, const Bytes& stored,
                         std::size_t cutBy = 0) {
    Bytes pkg = fixtures::makePackage({{"lead", {9, 9, 9}}, {name, stored}});
    pkg.resize(pkg.size() - cutBy);
    fixtures::writeFile(path, pkg);
    const LoadedPackage loaded = LoadPackageFile(path);
    EXPECT_EQ(loaded.status, LoadStatus::Ok);
    EXPECT_EQ(loaded.catalogue.count(), 2u);
    return loaded.catalogue.entries.at(1);
}

}  // namespace

TEST(ShowEntry, WhatAnEntryShows) {
    const Bytes plain = pattern(600000);
    const Bytes packed = GzipBytes(plain);
    Bytes badCrc = packed;
    badCrc[badCrc.size() - 8] ^= 0xFF;
    const Bytes raw = pattern(1000);
    struct Case {
        const char* what;
        std::string name;
        Bytes stored;
        bool decompress;
        std::uint64_t cap;
        std::size_t cutBy;  // bytes the file lacks of the entry
        Bytes shown;
        bool gzip, decompressed, failed, cut, picture;
    };
    const std::uint64_t all = entry::kInspectCap;
    const std::vector<Case> cases = {
        {"stored", "a.bin", raw, true, all, 0, raw, false, false, false, false, false},
        {"gzip decompressed", "a.bmp", packed, true, all, 0, plain, true, true, false, false, true},
        {"gzip not asked", "a.bmp", packed, false, all, 0, packed, true, false, false, false, true},
        {"damaged gzip", "a.bin", badCrc, true, all, 0, badCrc, true, false, true, false, false},
        {"cap on stored", "a.bin", raw, true, 100, 0, first(raw, 100), false, false, false, true,
         false},
        {"cap on gzip", "a.bin", packed, true, 100, 0, first(plain, 100), true, true, false, true,
         false},
        // The cap is reached before the damage: it is never read, and the view is not failed.
        {"cap before damage", "a.bin", badCrc, true, 100, 0, first(plain, 100), true, true, false,
         true, false},
        {"stored cut by the file end", "a.bin", raw, true, all, 400, first(raw, 600), false, false,
         false, false, false},
        {"gzip cut by the file end", "a.bin", packed, true, all, 400,
         first(packed, packed.size() - 400), true, false, true, false, false},
    };
    QTemporaryDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = fs::path(tmp.path().toStdString()) / "p.mrp";
        const EntryRecord e = writePackage(path, c.name, c.stored, c.cutBy);
        const entry::EntryView v = entry::ShowEntry(path, e, c.name, c.decompress, c.cap);
        ASSERT_NE(v.bytes, nullptr);
        EXPECT_TRUE(*v.bytes == c.shown) << v.bytes->size() << " bytes, want " << c.shown.size();
        EXPECT_EQ(v.gzip, c.gzip);
        EXPECT_EQ(v.decompressed, c.decompressed);
        EXPECT_EQ(v.failed, c.failed);
        EXPECT_EQ(v.cut, c.cut);
        EXPECT_EQ(v.picture, c.picture);
    }
}

TEST(StreamEntry, TheWriterStopsTheRun) {
    // Entries of several pieces: a writer that says stop after the first gets no second, and
    // the rest is neither read to the end nor inflated.
    const Bytes plain = pattern(3 * kStreamPiece + 5);
    QTemporaryDir tmp;
    const fs::path path = fs::path(tmp.path().toStdString()) / "p.mrp";
    for (const bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "stored");
        const EntryRecord e = writePackage(path, "a.bin", gzip ? GzipBytes(plain) : plain);
        Bytes got;
        int calls = 0;
        const entry::Streamed s =
            entry::StreamEntry(path, e, true, [&](std::span<const std::uint8_t> piece) {
                ++calls;
                got.insert(got.end(), piece.begin(), piece.end());
                return false;
            });
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(s.readable);
        EXPECT_EQ(s.decompressed, gzip);
        EXPECT_EQ(s.bytes, got.size());
        ASSERT_GT(got.size(), 0u);
        EXPECT_LT(got.size(), plain.size());
        EXPECT_TRUE(got == first(plain, got.size()));
        if (gzip) {
            EXPECT_EQ(s.result.status, StreamStatus::Stopped);
            EXPECT_LT(s.result.bytesIn, e.Length);
        }
    }
    const entry::Streamed missing =
        entry::StreamEntry(fs::path(tmp.path().toStdString()) / "none.mrp", EntryRecord{}, true,
                           [](std::span<const std::uint8_t>) { return true; });
    EXPECT_FALSE(missing.readable);
}

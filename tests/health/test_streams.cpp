// Stream checks: how each kind of stored entry is judged, in one table.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "health/streams.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pakscope;
using namespace pakscope::health;
using fixtures::Bytes;
using fixtures::text;

namespace {

// All entries go into one package, so one CheckStreams call judges sound and damaged streams
// together. Results are matched to the table by position, so the table, the package and the checks
// must keep the same order.
TEST(StreamChecks, EachKindOfEntryIsJudged) {
    const Bytes content = text(std::string(5000, 'a') + "end");
    const Bytes gz = GzipBytes(content);
    Bytes crc = gz;
    crc[crc.size() - 8] ^= 0xFF;  // CRC-32 of the trailer
    Bytes isize = gz;
    // The trailer's last four bytes hold the unpacked length, lowest byte first. Flipping the
    // lowest bit turns 5003 into 5002, while the compressed data and its CRC-32 stay right.
    isize[isize.size() - 4] ^= 0x01;
    // Five bytes fewer leave three of the trailer's eight: the compressed data is whole, but the
    // stream has no complete ending.
    Bytes cut(gz.begin(), gz.end() - 5);
    Bytes trailing = gz;
    trailing.insert(trailing.end(), {'x', 'y', 'z'});
    Bytes twoMembers = gz;
    twoMembers.insert(twoMembers.end(), gz.begin(), gz.end());

    struct Case {
        const char* name;
        Bytes data;
        Stored stored;
        StreamHealth health;
        std::optional<std::uint64_t> unpacked;
    };
    // The two bytes 1F 8B are enough for an entry to count as gzip, while a lone 1F stays plain. A
    // size is wanted here when the stream itself is complete: stray bytes after it still leave
    // 5003, and two joined members add up to 10006.
    const std::vector<Case> cases = {
        {"plain.txt", text("hello"), Stored::Plain, StreamHealth::Sound, std::nullopt},
        {"empty", {}, Stored::Plain, StreamHealth::Sound, std::nullopt},
        {"lone1f", {0x1F}, Stored::Plain, StreamHealth::Sound, std::nullopt},
        {"sound.gz", gz, Stored::Gzip, StreamHealth::Sound, content.size()},
        {"two.gz", twoMembers, Stored::Gzip, StreamHealth::Sound, 2 * content.size()},
        {"crc.gz", crc, Stored::Gzip, StreamHealth::Damaged, std::nullopt},
        {"isize.gz", isize, Stored::Gzip, StreamHealth::Damaged, std::nullopt},
        {"cut.gz", cut, Stored::Gzip, StreamHealth::CutShort, std::nullopt},
        {"magic", {0x1F, 0x8B}, Stored::Gzip, StreamHealth::CutShort, std::nullopt},
        {"trailing.gz", trailing, Stored::Gzip, StreamHealth::Trailing, content.size()},
    };
    std::vector<fixtures::Entry> entries;
    for (const Case& c : cases)
        entries.push_back({c.name, c.data});
    QTemporaryDir tmp;
    const std::filesystem::path path = tmp.filePath("p.mrp").toStdString();
    fixtures::writeFile(path, fixtures::makePackage(entries));
    const LoadedPackage pkg = LoadPackageFile(path);
    ASSERT_EQ(pkg.catalogue.count(), cases.size());

    // The same results are wanted from one worker and from several, in the same order.
    for (unsigned threads : {1u, 3u}) {
        const StreamChecks got = CheckStreams(path, pkg.catalogue.entries, nullptr, threads);
        ASSERT_TRUE(got.complete);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(cases[k].name);
            EXPECT_EQ(got.checks[k].stored, cases[k].stored);
            EXPECT_EQ(got.checks[k].health, cases[k].health);
            EXPECT_EQ(got.checks[k].unpacked, cases[k].unpacked);
            // A reason must be given for everything that is not sound, and for nothing else.
            EXPECT_EQ(got.checks[k].reason.empty(), cases[k].health == StreamHealth::Sound);
        }
    }
}

TEST(StreamChecks, EntriesPastTheEndAreUnreadableAndAStopIsTold) {
    Bytes gz = GzipBytes(text("some text"));
    Bytes pkgBytes = fixtures::makePackage({{"a.gz", gz}, {"b.gz", gz}});
    pkgBytes.resize(pkgBytes.size() - 3);  // the last entry's stream is cut by the file's end
    QTemporaryDir tmp;
    const std::filesystem::path path = tmp.filePath("p.mrp").toStdString();
    fixtures::writeFile(path, pkgBytes);
    const LoadedPackage pkg = LoadPackageFile(path);
    ASSERT_EQ(pkg.catalogue.count(), 2u);

    const StreamChecks got = CheckStreams(path, pkg.catalogue.entries);
    EXPECT_EQ(got.checks[0].health, StreamHealth::Sound);
    // The entry's first bytes are still in the file, so it is known as gzip even though its data
    // runs past the end.
    EXPECT_EQ(got.checks[1].stored, Stored::Gzip);
    EXPECT_EQ(got.checks[1].health, StreamHealth::Unreadable);

    // The flag is set before the call, so the outcome does not depend on timing.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(CheckStreams(path, pkg.catalogue.entries, &stop, 1).complete);
    // The entries come from the package that exists, so only the path is wrong here.
    EXPECT_EQ(
        CheckStreams(tmp.filePath("missing").toStdString(), pkg.catalogue.entries).checks[0].health,
        StreamHealth::Unreadable);
}

}  // namespace

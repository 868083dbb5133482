/*
 * Runs RunGzip on real files in a temporary folder and checks both the bytes it writes and the
 * names it leaves there. Compressing puts the packed bytes under the file's own name, while
 * decompressing reads a name ending in .gz, writes the name without it and keeps the source. The
 * tests build their inputs with the fixtures helpers, damage some of them, and compare the sorted
 * folder listing at the end, so a stray temporary file fails them too.
 */
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "gzipbridge/gzip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <optional>
#include <string>

using namespace pakscope;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

class GzipTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path dir() const { return m_tmp.path().toStdString(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir()))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The pattern repeats every 2048 bytes, well inside deflate's 32 KiB window, so it packs smaller
// than it was, which the round trip relies on.
Bytes sample(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t((i * 31) ^ (i >> 3));
    return b;
}

}  // namespace

TEST_F(GzipTest, RoundTripKeepsTheFileContract) {
    const Bytes original = sample(100000);
    fixtures::writeFile(dir() / "-n.bin", original);  // a name that would read as an option
    ASSERT_TRUE(RunGzip(dir() / "-n.bin", GzipMode::Compress).ok());
    const Bytes packed = fixtures::readFile(dir() / "-n.bin");
    EXPECT_TRUE(LooksLikeGzip(packed));
    EXPECT_LT(packed.size(), original.size());

    fs::rename(dir() / "-n.bin", dir() / "-n.bin.gz");
    ASSERT_TRUE(RunGzip(dir() / "-n.bin.gz", GzipMode::Decompress).ok());
    EXPECT_EQ(fixtures::readFile(dir() / "-n.bin"), original);
    EXPECT_EQ(names(), (std::vector<std::string>{"-n.bin", "-n.bin.gz"}));
}

TEST_F(GzipTest, TrailingBytesAfterTheStreamStillSucceed) {
    fixtures::writeFile(dir() / "t", sample(300));
    ASSERT_TRUE(RunGzip(dir() / "t", GzipMode::Compress).ok());
    Bytes packed = fixtures::readFile(dir() / "t");
    // Eight zeros follow a complete member, as padding would. The file t still holds packed bytes
    // here, so the decompression also has to replace an existing target.
    packed.insert(packed.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    fixtures::writeFile(dir() / "t.gz", packed);
    EXPECT_TRUE(RunGzip(dir() / "t.gz", GzipMode::Decompress).ok());
    EXPECT_EQ(fixtures::readFile(dir() / "t"), sample(300));
}

TEST_F(GzipTest, FailuresLeaveNoPartialOutput) {
    fixtures::writeFile(dir() / "plain.gz", {'n', 'o', 't'});
    fixtures::writeFile(dir() / "keep", {'k'});
    const GzipResult notGzip = RunGzip(dir() / "plain.gz", GzipMode::Decompress);
    EXPECT_EQ(notGzip.status, GzipStatus::Failed);
    EXPECT_EQ(Describe(notGzip), "not gzip data");

    // A stream cut short fails and leaves what it had inflated nowhere.
    fixtures::writeFile(dir() / "cut", sample(50000));
    ASSERT_TRUE(RunGzip(dir() / "cut", GzipMode::Compress).ok());
    Bytes packed = fixtures::readFile(dir() / "cut");
    packed.resize(packed.size() / 2);
    // With the packed file gone, a cut found in the final listing could only come from the failed
    // decompression.
    fs::remove(dir() / "cut");
    fixtures::writeFile(dir() / "cut.gz", packed);
    EXPECT_EQ(RunGzip(dir() / "cut.gz", GzipMode::Decompress).status, GzipStatus::Failed);

    // A file that exists but lacks the .gz ending is refused for its name, and its contents must
    // stay as they were.
    EXPECT_EQ(RunGzip(dir() / "keep", GzipMode::Decompress).status, GzipStatus::BadPath);
    EXPECT_EQ(RunGzip(dir() / "missing.gz", GzipMode::Decompress).status, GzipStatus::CannotRead);
    EXPECT_EQ(RunGzip(dir(), GzipMode::Compress).status, GzipStatus::CannotRead);

    EXPECT_EQ(names(), (std::vector<std::string>{"cut.gz", "keep", "plain.gz"}));
    EXPECT_EQ(fixtures::readFile(dir() / "keep"), (Bytes{'k'}));
}

/*
 * Runs gzip on files in a temporary folder and checks what is left on disk, along with the helpers
 * that read files, load package entries and judge file names. Compressing replaces a file's
 * content under the same name; decompressing needs a name ending in .gz, writes beside it under
 * the name without that ending and keeps the source. Tests of the tool therefore write an input,
 * run it, then read the result back and often compare the folder's whole listing. Shell scripts
 * take the place of gzip where it has to hang or fail.
 */
#include "fixtures.h"
#include "gzipbridge/entrydata.h"
#include "gzipbridge/files.h"
#include "gzipbridge/gzip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <string>

using namespace pakscope;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

// Each test gets its own object and so its own empty folder, which is removed with it; no test
// sees another's files.
class GzipTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path dir() const { return m_tmp.path().toStdString(); }
    // Sorted because a directory is listed in no fixed order. Nothing is filtered out, so a
    // temporary file left behind by a run makes the comparison fail.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir())) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A stand-in gzip program made of a shell script.
    GzipTool fakeTool(const std::string& body) const {
        // The script lies in the test's own folder, so listings include "fake-gzip". A second call
        // overwrites the first script.
        const fs::path p = dir() / "fake-gzip";
        fixtures::writeFile(p, Bytes(body.begin(), body.end()));
        ::chmod(p.c_str(), 0755);
        // Two seconds keep the timeout test short, yet are far below the 20 seconds its script
        // sleeps.
        return {p, std::chrono::milliseconds(2000)};
    }
    fs::path fakeHome() const { return dir() / "tools"; }
};

// The same size gives the same bytes on every call, so results are compared with a new sample. The
// pattern repeats every 2048 bytes, which lets long samples compress. Byte 9 is 279 ^ 1 = 278, cut
// to 22.
Bytes sample(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t((i * 31) ^ (i >> 3));
    return b;
}

}  // namespace

TEST_F(GzipTest, FileHelpersReportAsDocumented) {
    fixtures::writeFile(dir() / "empty", {});
    auto whole = ReadWholeFile(dir() / "empty");
    ASSERT_TRUE(whole.has_value());
    // An empty file is a value without bytes; only a file that cannot be read gives no value.
    EXPECT_TRUE(whole->empty());
    EXPECT_FALSE(ReadWholeFile(dir() / "missing").has_value());

    // The filler shows which bytes a short read left alone: from offset 1 of three bytes two
    // arrive, and the last two stay EE.
    Bytes buf(4, 0xEE);
    fixtures::writeFile(dir() / "abc", {1, 2, 3});
    EXPECT_EQ(ReadFileRange(buf, 1, dir() / "abc"), 2);
    EXPECT_EQ(buf, (Bytes{2, 3, 0xEE, 0xEE}));
    EXPECT_EQ(ReadFileRange(buf, 10, dir() / "abc"), 0);
    // A missing file gives 0, just as an offset past the end does, so the count alone does not
    // tell them apart.
    EXPECT_EQ(ReadFileRange(buf, 0, dir() / "missing"), 0);

    EXPECT_EQ(WriteWholeFile({}, dir() / "zero"), 0);
    EXPECT_EQ(fs::file_size(dir() / "zero"), 0u);
    // The parent folder "no" does not exist and is not created, so the write reports -1, distinct
    // from the 0 of an empty write.
    EXPECT_EQ(WriteWholeFile(Bytes{9}, dir() / "no" / "such"), -1);

    // An entry that claims more than the file holds yields only what exists.
    auto entry = ReadEntryBytes(dir() / "abc", 1, 0xFFFFFFFF);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, (Bytes{2, 3}));
}

TEST_F(GzipTest, ReadingANamedPipeNeverWaitsForAWriter) {
    const fs::path pipe = dir() / "pipe";
    const fixtures::Fifo fifo(pipe);
    ASSERT_TRUE(fifo.ok());
    Bytes buf(4, 0xEE);
    // Opening a pipe for reading normally blocks until a writer comes, and none does here: a
    // helper that waited would hang the test.
    const auto whole = ReadWholeFile(pipe);
    const std::int64_t range = ReadFileRange(buf, 0, pipe);
    const auto entry = ReadEntryBytes(pipe, 0, 4);
    EXPECT_FALSE(whole.has_value());
    EXPECT_FALSE(entry.has_value());
    EXPECT_EQ(range, 0);
    EXPECT_EQ(buf, Bytes(4, 0xEE));
    // A device that never ends: reading it to its end would not return.
    EXPECT_FALSE(ReadWholeFile("/dev/zero").has_value());
}

TEST_F(GzipTest, ACancelledRunKillsTheToolAtOnce) {
    // The tool would hang for a minute; the cancel question says yes once it runs.
    const fs::path pid = dir() / "pid";
    // `exec` turns the shell into the sleep under the same process id, so the id in the file is
    // that of the process that must die.
    GzipTool hung = fakeTool("#!/bin/sh\necho $$ > '" + pid.string() + "'\nexec sleep 60\n");
    // Longer than the 60 seconds of sleep, so the time limit cannot be what ends the run.
    hung.timeout = std::chrono::minutes(2);
    // The shell creates the file before it writes the id; waiting for a size above 0 avoids
    // cancelling while it is still empty.
    hung.cancelled = [&] { return fs::exists(pid) && fs::file_size(pid) > 0; };
    fixtures::writeFile(dir() / "plain.gz", {1});
    const auto t0 = std::chrono::steady_clock::now();
    const GzipResult r = RunGzip(dir() / "plain.gz", GzipMode::Decompress, hung);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    EXPECT_EQ(r.status, GzipStatus::Cancelled);
    const Bytes text = fixtures::readFile(pid);
    // Signal 0 is not delivered and only asks whether the process exists. One that was killed but
    // not yet waited for still exists, so this also needs the run to have reaped it.
    EXPECT_NE(::kill(std::stoi(std::string(text.begin(), text.end())), 0), 0) << "the tool runs on";
    EXPECT_FALSE(fs::exists(dir() / "plain"));
    EXPECT_EQ(names(), (std::vector<std::string>{"fake-gzip", "pid", "plain.gz"}));
}

TEST_F(GzipTest, RoundTripThroughTheRealTool) {
    const Bytes original = sample(100000);
    fixtures::writeFile(dir() / "-n.bin", original);  // a name that would read as an option
    ASSERT_TRUE(RunGzip(dir() / "-n.bin", GzipMode::Compress).ok());
    const Bytes packed = fixtures::readFile(dir() / "-n.bin");
    EXPECT_TRUE(LooksLikeGzip(packed));
    EXPECT_LT(packed.size(), original.size());

    // Compressing kept the name, but decompressing takes only names ending in .gz.
    fs::rename(dir() / "-n.bin", dir() / "-n.bin.gz");
    ASSERT_TRUE(RunGzip(dir() / "-n.bin.gz", GzipMode::Decompress).ok());
    EXPECT_EQ(fixtures::readFile(dir() / "-n.bin"), original);
    EXPECT_EQ(names(), (std::vector<std::string>{"-n.bin", "-n.bin.gz"}));
}

TEST_F(GzipTest, TrailingBytesAfterTheStreamStillSucceed) {
    fixtures::writeFile(dir() / "t", sample(300));
    ASSERT_TRUE(RunGzip(dir() / "t", GzipMode::Compress).ok());
    Bytes packed = fixtures::readFile(dir() / "t");
    packed.insert(packed.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    // "t" still holds the compressed bytes at this point, so the run must also replace an output
    // file that already exists.
    fixtures::writeFile(dir() / "t.gz", packed);
    EXPECT_TRUE(RunGzip(dir() / "t.gz", GzipMode::Decompress).ok());
    EXPECT_EQ(fixtures::readFile(dir() / "t"), sample(300));
}

TEST_F(GzipTest, FailuresLeaveNoPartialOutput) {
    fixtures::writeFile(dir() / "plain.gz", {'n', 'o', 't'});
    fixtures::writeFile(dir() / "keep", {'k'});
    const GzipResult notGzip = RunGzip(dir() / "plain.gz", GzipMode::Decompress);
    EXPECT_EQ(notGzip.status, GzipStatus::Failed);
    EXPECT_NE(notGzip.detail.find("not in gzip format"), std::string::npos) << notGzip.detail;

    // The name has no .gz ending from which an output name could be made, so the path is refused.
    EXPECT_EQ(RunGzip(dir() / "keep", GzipMode::Decompress).status, GzipStatus::BadPath);
    EXPECT_EQ(RunGzip(dir() / "plain.gz", GzipMode::Decompress, GzipTool{}).status,
              GzipStatus::ToolMissing);

    // A tool that writes half its output and hangs is killed; its output never lands.
    const GzipTool hung = fakeTool("#!/bin/sh\necho partial\nexec sleep 20\n");
    EXPECT_EQ(RunGzip(dir() / "plain.gz", GzipMode::Decompress, hung).status, GzipStatus::TimedOut);
    const GzipTool failing = fakeTool("#!/bin/sh\necho partial\nexit 1\n");
    // Compressing would replace "keep" itself, so "partial" from a tool that then fails must not
    // reach it; the last check reads its one byte back.
    EXPECT_EQ(RunGzip(dir() / "keep", GzipMode::Compress, failing).status, GzipStatus::Failed);

    EXPECT_EQ(names(), (std::vector<std::string>{"fake-gzip", "keep", "plain.gz"}));
    EXPECT_EQ(fixtures::readFile(dir() / "keep"), (Bytes{'k'}));
}

TEST_F(GzipTest, JobSeenEndingByTheEventLoopStillSucceeds) {
    fixtures::writeFile(dir() / "j", sample(2000));
    GzipJob job(dir() / "j", GzipMode::Compress);
    job.start();
    // A progress dialog runs the event loop while jobs are in flight.
    for (int i = 0; i < 60; ++i) {
        // At least 300 ms pass over the 60 rounds, normally enough for the tool to end and for Qt
        // to handle that before `finish` is called. `finish` must then still report the success.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ASSERT_TRUE(job.finish().ok());
    EXPECT_TRUE(LooksLikeGzip(fixtures::readFile(dir() / "j")));
}

TEST_F(GzipTest, EntryDataDecompressesOnRequest) {
    fixtures::writeFile(dir() / "e", sample(5000));
    ASSERT_TRUE(RunGzip(dir() / "e", GzipMode::Compress).ok());
    const Bytes packed = fixtures::readFile(dir() / "e");
    const Bytes pkg = fixtures::makePackage({{"e.bmp", packed}, {"raw", {1, 2, 3}}});
    fixtures::writeFile(dir() / "p.mrp", pkg);
    // Comes to 296, where the bytes of the first entry begin.
    const std::uint32_t offset0 = 240 + 22 + 20 + 14;  // index, record head of "e.bmp"

    const EntryData gz = LoadEntryData(dir() / "p.mrp", offset0, std::uint32_t(packed.size()),
                                       Decompression::IfGzip);
    EXPECT_EQ(gz.status, EntryData::Status::Ok);
    EXPECT_TRUE(gz.gzip && gz.decompressed);
    EXPECT_EQ(gz.bytes, sample(5000));

    const EntryData raw = LoadEntryData(dir() / "p.mrp", offset0, std::uint32_t(packed.size()),
                                        Decompression::Never);
    EXPECT_EQ(raw.bytes, packed);

    // Skips the first entry's bytes and the record head of "raw": 12 bytes, two fewer than the 14
    // of "e.bmp" because the name is two characters shorter.
    const std::uint32_t offset1 = offset0 + std::uint32_t(packed.size()) + 4 + 4 + 4;
    const EntryData notGzip = LoadEntryData(dir() / "p.mrp", offset1, 3, Decompression::Always);
    EXPECT_EQ(notGzip.status, EntryData::Status::DecompressFailed);
    // A forced decompression that fails gives no bytes at all, not the stored ones in their place.
    EXPECT_TRUE(notGzip.bytes.empty());

    // "raw" is the last entry, so only its three bytes are left in the file; they are returned
    // with `cutShort` set and without an error.
    const EntryData cut = LoadEntryData(dir() / "p.mrp", offset1, 0x7FFFFFFF, Decompression::Never);
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(LoadEntryData(dir() / "none.mrp", 0, 1, Decompression::Never).status,
              EntryData::Status::CannotRead);
}

TEST(Paths, PlainFileNames) {
    // Dots are refused only when they are the whole name, so "..a" and "a..b" pass, and "C" passes
    // without its colon.
    for (const char* ok : {"a", "logo.bmp", "..a", "a..b", "中文", "-x", "C"})
        EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "/etc", "a\\b", "C:x", "z:", "../x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    // The length is given because a plain literal would end at the zero byte and test just "a",
    // which is a valid name.
    EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
    const std::string exe = ExeDirectory();
    // The closing slash lets a file name be appended directly, as the next check does with this
    // test's own program.
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(fs::exists(exe + "test_gzipbridge"));
}

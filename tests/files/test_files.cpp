/*
 * Exercises the low-level file helpers against real files in a temporary folder: descriptor
 * ownership, bounded reads, whole-file reads and writes, temporary files that are placed under
 * their final name, link resolution and the judgement of folders. Most tests set up a small
 * folder, call one helper and then compare both its result and the names left behind. Where a
 * helper reports through errno, the tests read it right after the call. The temporary-file tests
 * run once for each way of naming the file, because both ways must behave alike from outside.
 */
#include "files/fd.h"
#include "files/finaltarget.h"
#include "files/foldertrust.h"
#include "files/regularfile.h"
#include "files/staletemp.h"
#include "files/tempfile.h"
#include "files/wholefile.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

using namespace pakscope::files;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path dir() const { return m_tmp.path().toStdString(); }
    // Sorted because directory_iterator gives no fixed order. Hidden names are included, so a
    // forgotten temporary file shows up in each comparison.
    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> names() const { return names(dir()); }
};

// Uses lstat, so a link is judged itself and not its target. A path that cannot be examined gives
// 0, which matches none of the modes expected here.
mode_t permissions(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(FilesTest, ReadAtStopsAtTheEndOfAShortFile) {
    fixtures::writeFile(dir() / "abc", {1, 2, 3});
    const Fd fd(::open((dir() / "abc").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.ok());
    // The buffer is longer than the file and filled with 0xEE, so bytes past the 3 that were read
    // can be seen to stay untouched.
    Bytes buf(8, 0xEE);
    EXPECT_EQ(ReadAt(fd.get(), buf, 0), 3);
    EXPECT_EQ(buf, (Bytes{1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    // From offset 2 of 3 bytes one is left. An offset past the end is no error and gives 0; -1 is
    // kept for a failed read, as with the bad descriptor below.
    EXPECT_EQ(ReadAt(fd.get(), buf, 2), 1);
    EXPECT_EQ(ReadAt(fd.get(), buf, 100), 0);
    EXPECT_EQ(ReadAt(fd.get(), std::span(buf).first(0), 0), 0);
    EXPECT_EQ(ReadAt(-1, buf, 0), -1);
}

TEST_F(FilesTest, WriteAllReportsAFullDevice) {
    // Linux fails each write to this device with ENOSPC, which gives a full disk without filling
    // one.
    const Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (!full.ok()) GTEST_SKIP() << "no /dev/full";
    const Bytes bytes(100, 7);
    // Cleared so that the value checked below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_FALSE(WriteAll(full.get(), bytes));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(WriteAll(full.get(), {}));  // nothing to write: nothing fails
}

TEST_F(FilesTest, FdClosesOnceAndHandsOver) {
    // A folder opened for reading gives a real descriptor without needing a file.
    int raw = ::open(dir().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    Fd a(raw);
    // The move must empty the source, or both objects would close the same number, and the second
    // close could hit a descriptor opened in between.
    Fd b(std::move(a));
    EXPECT_FALSE(a.ok());
    EXPECT_EQ(b.get(), raw);
    a = std::move(b);
    EXPECT_EQ(a.get(), raw);
    EXPECT_TRUE(a.close());
    EXPECT_FALSE(a.ok());
    // Asking for the flags of a closed number fails. This holds because nothing has been opened
    // since, which could have been given the same number.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed
    EXPECT_TRUE(a.close());                // nothing held: nothing to report
}

TEST_F(FilesTest, TheNonBlockingOpenTakesRegularFilesOnly) {
    fixtures::writeFile(dir() / "plain", {1, 2, 3, 4, 5});
    const RegularFile plain(dir() / "plain");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.size(), 5u);
    EXPECT_EQ(::fcntl(plain.fd(), F_GETFL) & O_NONBLOCK, 0) << "the file is blocking again";
    Bytes buf(2);
    // From offset 3 of 5 bytes just the last two are left, 4 and 5.
    EXPECT_EQ(plain.readAt(buf, 3), 2);
    EXPECT_EQ(buf, (Bytes{4, 5}));

    // A named pipe with no writer would make an ordinary open wait for ever.
    const fixtures::Fifo fifo(dir() / "pipe");
    ASSERT_TRUE(fifo.ok());
    fs::create_directory(dir() / "folder");
    for (const fs::path& refused : {dir() / "pipe", dir() / "folder", fs::path("/dev/null")}) {
        const RegularFile file(refused);
        EXPECT_FALSE(file.ok()) << refused;
        EXPECT_EQ(file.problem(), RegularFile::Problem::NotRegular) << refused;
        EXPECT_EQ(file.fd(), -1) << refused;
        // The open itself did not fail; the kind of file was refused. So there is no system error
        // to tell, unlike the missing file below, which carries ENOENT.
        EXPECT_EQ(file.errorNumber(), 0) << refused;
    }
    const RegularFile missing(dir() / "missing");
    EXPECT_EQ(missing.problem(), RegularFile::Problem::CannotOpen);
    EXPECT_EQ(missing.errorNumber(), ENOENT);
    errno = 0;
    EXPECT_FALSE(OpenForReading(dir() / "missing").ok());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(OpenForReading(dir() / "pipe").ok());
    EXPECT_TRUE(OpenForReading(dir() / "plain").ok());
}

TEST_F(FilesTest, WholeFileHelpersReportAsDocumented) {
    fixtures::writeFile(dir() / "empty", {});
    // An empty file is a success that holds no bytes, distinct from the missing file, which gives
    // no value at all.
    auto whole = ReadWholeFile(dir() / "empty");
    ASSERT_TRUE(whole.has_value());
    EXPECT_TRUE(whole->empty());
    EXPECT_FALSE(ReadWholeFile(dir() / "missing").has_value());

    Bytes buf(4, 0xEE);
    fixtures::writeFile(dir() / "abc", {1, 2, 3});
    // Offset 1 in a 3-byte file leaves 2 bytes; the rest of the buffer keeps its filler.
    EXPECT_EQ(ReadFileRange(buf, 1, dir() / "abc"), 2);
    EXPECT_EQ(buf, (Bytes{2, 3, 0xEE, 0xEE}));
    EXPECT_EQ(ReadFileRange(buf, 10, dir() / "abc"), 0);
    // A missing file gives 0 just as an offset past the end does, so a caller cannot tell the two
    // apart by this result.
    EXPECT_EQ(ReadFileRange(buf, 0, dir() / "missing"), 0);

    EXPECT_EQ(WriteWholeFile({}, dir() / "zero"), 0);
    EXPECT_EQ(fs::file_size(dir() / "zero"), 0u);
    EXPECT_EQ(WriteWholeFile(Bytes{9, 8}, dir() / "two"), 2);
    EXPECT_EQ(fixtures::readFile(dir() / "two"), (Bytes{9, 8}));
    EXPECT_EQ(WriteWholeFile(Bytes{9}, dir() / "no" / "such"), -1);

    // An entry that claims more than the file holds yields only what exists.
    auto entry = ReadEntryBytes(dir() / "abc", 1, 0xFFFFFFFF);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, (Bytes{2, 3}));
    // A start past the end gives an empty value and not a missing one: the file could be read,
    // there was just nothing there.
    EXPECT_EQ(ReadEntryBytes(dir() / "abc", 7, 2), Bytes{});

    const std::string exe = ExeDirectory();
    // The trailing slash lets callers append a file name directly, as the next check does with
    // this test program's own name.
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(fs::exists(exe + "test_files"));
}

// A blocking open in any of the three readers would hang this test instead of failing it, since no
// process ever writes to the pipe.
TEST_F(FilesTest, ReadingANamedPipeNeverWaitsForAWriter) {
    const fs::path pipe = dir() / "pipe";
    const fixtures::Fifo fifo(pipe);
    ASSERT_TRUE(fifo.ok());
    Bytes buf(4, 0xEE);
    const auto whole = ReadWholeFile(pipe);
    const std::int64_t range = ReadFileRange(buf, 0, pipe);
    const auto entry = ReadEntryBytes(pipe, 0, 4);
    EXPECT_FALSE(whole.has_value());
    EXPECT_FALSE(entry.has_value());
    EXPECT_EQ(range, 0);
    EXPECT_EQ(buf, Bytes(4, 0xEE));
    // This device never reports an end, so a reader that took it for a file would go on until
    // memory ran out.
    EXPECT_FALSE(ReadWholeFile("/dev/zero").has_value());
}

// Every way of making the private file: with no name where the system can, and hidden.
class TempFileTest : public FilesTest, public ::testing::WithParamInterface<TempFile::Naming> {};

INSTANTIATE_TEST_SUITE_P(Namings, TempFileTest,
                         ::testing::Values(TempFile::Naming::UnnamedWherePossible,
                                           TempFile::Naming::Hidden));

TEST_P(TempFileTest, ReplacesTheTargetOnlyWhenPlaced) {
    fixtures::writeFile(dir() / "target", {'o', 'l', 'd'});
    {
        // The inner scope matters: leaving it destroys the file without a replace, and that giving
        // up is what the checks after it look at.
        TempFile file = TempFile::create(dir(), GetParam());
        ASSERT_TRUE(file.valid());
        // Only the hidden form is sure to have a path to look at. The prefix is the one
        // RemoveStaleTempFiles goes by when it clears leftovers.
        if (GetParam() == TempFile::Naming::Hidden) {
            EXPECT_EQ(file.path().filename().string().rfind(".pakscope-", 0), 0u);
        }
        ASSERT_TRUE(file.write(Bytes{'n', 'e', 'w'}));
        // Given up: the target stays as it was and nothing is left beside it.
    }
    EXPECT_EQ(fixtures::readFile(dir() / "target"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(names(), std::vector<std::string>{"target"});

    TempFile file = TempFile::create(dir(), GetParam());
    ASSERT_TRUE(file.write(Bytes{'n', 'e', 'w'}));
    // The data is flushed before the new file takes the name, so that a crash should not leave the
    // target name on a file whose bytes never reached the disk.
    ASSERT_TRUE(file.sync());
    ASSERT_TRUE(file.close());
    ASSERT_TRUE(file.replace(dir() / "target"));
    EXPECT_EQ(fixtures::readFile(dir() / "target"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(names(), std::vector<std::string>{"target"});
}

TEST_P(TempFileTest, AFailedPlacingKeepsTheOldFileAndLeavesNothing) {
    fs::create_directory(dir() / "folder");
    fixtures::writeFile(dir() / "folder" / "inside", {'i'});
    fixtures::writeFile(dir() / "taken", {'t'});
    {
        // One file goes through three failed placings in a row: a failure must neither use it up
        // nor disturb what stands under the name. The scope then ends, so the listings below also
        // check the clean-up.
        TempFile file = TempFile::create(dir(), GetParam());
        ASSERT_TRUE(file.write(Bytes{'x'}));
        ASSERT_TRUE(file.close());
        EXPECT_FALSE(file.replace(dir() / "folder"));  // a folder is never replaced
        EXPECT_FALSE(file.placeNew(dir() / "taken"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(file.replace(dir() / "no" / "such"));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "taken"}));
    EXPECT_EQ(names(dir() / "folder"), std::vector<std::string>{"inside"});
    EXPECT_EQ(fixtures::readFile(dir() / "taken"), (Bytes{'t'}));

    // A folder that cannot be written to gives no file at all.
    errno = 0;
    EXPECT_FALSE(TempFile::create(dir() / "missing", GetParam()).valid());
    EXPECT_EQ(errno, ENOENT);
}

TEST_P(TempFileTest, NeverFollowsALinkStandingUnderTheName) {
    // A second folder keeps the linked file out of dir(), so writing through a link would change
    // something outside the folder.
    QTemporaryDir elsewhere;
    const fs::path outside = fs::path(elsewhere.path().toStdString()) / "precious";
    fixtures::writeFile(outside, {'p'});
    fs::create_symlink(outside, dir() / "link");
    fs::create_symlink(outside, dir() / "link2");

    TempFile first = TempFile::create(dir(), GetParam());
    ASSERT_TRUE(first.write(Bytes{'n'}));
    ASSERT_TRUE(first.close());
    EXPECT_FALSE(first.placeNew(dir() / "link2"));  // a link takes the name as well
    // Replacing swaps the link itself for the new file. Afterwards "link" is a regular file
    // holding 'n', and the file it used to point at still holds 'p'.
    ASSERT_TRUE(first.replace(dir() / "link", TempFile::Mode::KeepReplaced));

    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir() / "link")));
    EXPECT_EQ(fixtures::readFile(dir() / "link"), (Bytes{'n'}));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir() / "link2")));
    EXPECT_EQ(fixtures::readFile(outside), (Bytes{'p'}));
}

TEST_P(TempFileTest, TheModeIsANewFilesOrTheReplacedOnes) {
    // What the umask makes of a new file, without touching the umask.
    ASSERT_EQ(WriteWholeFile({}, dir() / "reference"), 0);
    // Measured from a file made the ordinary way, since the expected mode depends on the umask the
    // tests run under.
    const mode_t newFile = permissions(dir() / "reference");

    for (const auto mode : {TempFile::Mode::NewFile, TempFile::Mode::KeepReplaced}) {
        fixtures::writeFile(dir() / "private", {'s'});
        // 0604 is an unusual mode that common umasks do not produce (022 gives 0644), so a kept
        // mode can be told from a new one.
        ASSERT_EQ(::chmod((dir() / "private").c_str(), 0604), 0);
        TempFile file = TempFile::create(dir(), GetParam());
        ASSERT_TRUE(file.write(Bytes{'n'}));
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(file.replace(dir() / "private", mode));
        EXPECT_EQ(permissions(dir() / "private"),
                  mode == TempFile::Mode::KeepReplaced ? mode_t(0604) : newFile);

        // placeNew has no old file to take a mode from, so the result is a new file's mode in both
        // rounds.
        TempFile fresh = TempFile::create(dir(), GetParam());
        ASSERT_TRUE(fresh.close());
        ASSERT_TRUE(fresh.placeNew(dir() / "fresh"));
        EXPECT_EQ(permissions(dir() / "fresh"), newFile);
        // Without this the second round's placeNew would find the name taken and fail with EEXIST.
        fs::remove(dir() / "fresh");
    }
}

// What a killed writer leaves where a file system has no unnamed files, and what must stay: the
// next write into the folder removes only hidden files of this user, a minute old, that no
// process holds.
TEST_F(FilesTest, OnlySureLeftoversOfKilledWritesAreRemoved) {
    // Makes a one-byte file and sets both its access and its change time back by age seconds, so
    // no test has to wait for a file to grow old.
    const auto make = [&](const std::string& name, std::time_t age) {
        fixtures::writeFile(dir() / name, {'x'});
        const timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, (dir() / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // Twice and half the limit keep well clear of it on both sides: with 60 seconds, the ages are
    // 120 and 30. A slow run then does not tip a young file over.
    const std::time_t old = 2 * kStaleAge.count(), young = kStaleAge.count() / 2;
    make(".pakscope-Ab3xY9", old);    // a leftover: removed
    make(".pakscope-QQQQQQ", young);  // perhaps a writer at work
    make(".pakscope-held00", old);    // held open by a process (this one)
    make(".pakscope-abc", old);       // not a name the writer makes
    make("package.mrp", old);
    make(".pakscope-other0", old);
    fs::create_symlink(dir() / "package.mrp", dir() / ".pakscope-link00");
    fs::create_directory(dir() / ".pakscope-fold00");
    // Has to stay open until after the removal, because being held is all that protects this old
    // file.
    const Fd held(::open((dir() / ".pakscope-held00").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(held.ok());
    std::vector<std::string> kept{".pakscope-QQQQQQ", ".pakscope-abc",    ".pakscope-fold00",
                                  ".pakscope-held00", ".pakscope-link00", "package.mrp"};
    // Another user's file stays, however old (only root can make one to try it with).
    if (::geteuid() == 0 && ::chown((dir() / ".pakscope-other0").c_str(), 65534, 65534) == 0)
        kept.push_back(".pakscope-other0");
    // names() returns a sorted list, and the name added above went to the end.
    std::sort(kept.begin(), kept.end());

    // Eight names were made: six files, a link and a folder. Normally six are kept and 2 removed,
    // the leftover and other0. If root gave other0 away, seven are kept and 1 is removed.
    EXPECT_EQ(RemoveStaleTempFiles(dir()), 8 - kept.size());
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(RemoveStaleTempFiles(dir() / "missing"), 0u);
}

// Where the file system has unnamed files the writer's file has no name at all, and a failure
// to make one is told as it is, never hidden behind a named file's.
TEST_F(FilesTest, TheUnnamedFileHasNoNameAndItsFailuresAreTheRealOnes) {
    // With no naming given, the unnamed form is tried first. An empty path shows that it worked;
    // otherwise the file system lacks it and the rest of the test does not apply.
    TempFile file = TempFile::create(dir());
    ASSERT_TRUE(file.valid());
    if (!file.path().empty()) GTEST_SKIP() << "no unnamed files on this file system";
    // The file is open and valid, yet the folder lists nothing, so a killed process would leave
    // nothing to clear.
    EXPECT_EQ(names(), std::vector<std::string>{});
    fixtures::writeFile(dir() / "plain", {'p'});
    errno = 0;
    // A regular file stands where the folder should be. ENOTDIR must come through instead of being
    // taken as a sign that unnamed files are unsupported.
    EXPECT_FALSE(TempFile::create(dir() / "plain").valid());
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(FilesTest, FinalTargetFollowsTheWholeChainOfLinks) {
    // sub/file, and links to it: absolute, relative from another folder, a chain of two
    // (absolute to relative), one to a name not made yet, and two that point at each other.
    fs::create_directory(dir() / "sub");
    fixtures::writeFile(dir() / "sub" / "file", {'f'});
    fs::create_directory(dir() / "links");
    fs::create_symlink(dir() / "sub" / "file", dir() / "absolute");
    fs::create_symlink("../sub/file", dir() / "links" / "relative");
    fs::create_symlink(dir() / "links" / "relative", dir() / "chain");
    fs::create_symlink("sub/later", dir() / "dangling");
    fs::create_symlink("loop-b", dir() / "loop-a");
    fs::create_symlink("loop-a", dir() / "loop-b");
    // Paths compare as text, so the rows keep the ".." that following a link leaves. "chain" leads
    // to links/relative, whose "../sub/file" is read from the folder links and gives
    // links/../sub/file. A name that does not exist is its own target.
    const struct {
        const char* name;
        fs::path expected;  // empty: refused with ELOOP
    } cases[] = {
        {"sub/file", dir() / "sub" / "file"},
        {"none", dir() / "none"},
        {"absolute", dir() / "sub" / "file"},
        {"links/relative", dir() / "links" / ".." / "sub" / "file"},
        {"chain", dir() / "links" / ".." / "sub" / "file"},
        {"dangling", dir() / "sub" / "later"},
        {"loop-a", {}},
    };
    for (const auto& k : cases) {
        errno = 0;
        const std::optional<fs::path> got = FinalTarget(dir() / k.name);
        if (k.expected.empty()) {
            EXPECT_FALSE(got) << k.name;
            EXPECT_EQ(errno, ELOOP) << k.name;
        } else {
            EXPECT_EQ(got, std::optional(k.expected)) << k.name;
        }
    }

    // A chain exactly as long as the bound resolves; one link more is refused.
    fs::path last = "sub/file";
    // hop0 points at sub/file and each later one at the one before, so hopN takes N+1 links to
    // resolve. With a bound of 3, hop2 uses exactly 3 and resolves, while hop3 would need 4.
    for (int k = 0; k <= kMaxLinkHops; ++k) {
        const std::string name = "hop" + std::to_string(k);
        fs::create_symlink(last, dir() / name);
        last = name;
    }
    EXPECT_EQ(FinalTarget(dir() / ("hop" + std::to_string(kMaxLinkHops - 1))),
              std::optional(dir() / "sub" / "file"));
    EXPECT_FALSE(FinalTarget(dir() / ("hop" + std::to_string(kMaxLinkHops))));
}

TEST(FolderTrust, OwnFoldersOthersCannotWriteIntoAreSafe) {
    using pakscope::files::FolderTrust;
    // The rows differ in owner and write bits: 0775 lets the group write, 0757 everyone else. With
    // the sticky bit, others may add files but not remove or rename ours, so 01777 passes if the
    // folder is ours. A foreign owner is refused even with 0700, since an owner can change the
    // mode at will.
    const struct {
        uid_t owner;
        mode_t mode;
        FolderTrust expected;
    } cases[] = {
        {1000, S_IFDIR | 0700, FolderTrust::Safe},
        {1000, S_IFDIR | 0755, FolderTrust::Safe},
        {1000, S_IFDIR | 01777, FolderTrust::Safe},  // sticky and ours
        {1000, S_IFDIR | 0775, FolderTrust::OthersMayWrite},
        {1000, S_IFDIR | 0757, FolderTrust::OthersMayWrite},
        {1000, S_IFDIR | 0777, FolderTrust::OthersMayWrite},
        {0, S_IFDIR | 01777, FolderTrust::OtherOwner},  // sticky but someone else's
        {1001, S_IFDIR | 0700, FolderTrust::OtherOwner},
    };
    for (const auto& c : cases) {
        // Names the failing row. The mode is printed in decimal, so 0775 shows as 509.
        SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode & 07777));
        // Only the two fields the judgement needs are filled in, so rows with other owners need
        // neither root nor real folders. The 1000 passed below stands for the current user.
        struct stat st {};
        st.st_uid = c.owner;
        st.st_mode = c.mode;
        EXPECT_EQ(pakscope::files::JudgeFolder(st, 1000), c.expected);
    }
}

// unpack makes every file through descriptors in a folder of the user's own: a link planted in
// DIR is never written through, a write that fails ends the run with its reason, and a stop
// between pieces takes away what the run made.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "roundtrip/unpack.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::Bytes;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

class UnpackSafety : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
    std::string package(const std::vector<fixtures::Entry>& entries) {
        fixtures::writeFile(path("in.mrp"), fixtures::makePackage(entries));
        return path("in.mrp").string();
    }
    // The hidden folder a run writes into before it takes the name `leaf`.
    fs::path staging(const std::string& leaf) const {
        for (const auto& e : fs::directory_iterator(path("")))
            if (e.path().filename().string().starts_with("." + leaf + ".pakscope-unpack-"))
                return e.path();
        return {};
    }
};

TEST_F(UnpackSafety, RefusesAFolderOthersCanWriteIntoOrALink) {
    const std::string pkg = package({{"a", text("abc")}});
    struct Case {
        const char* what;
        std::function<fs::path()> make;  // DIR
        const char* message;
    };
    const std::vector<Case> cases = {
        {"writable by others",
         [&] {
             fs::create_directory(path("shared"));
             ::chmod(path("shared").c_str(), 0777);
             return path("shared");
         },
         "may be written by other users"},
        {"writable by the group",
         [&] {
             fs::create_directory(path("group"));
             ::chmod(path("group").c_str(), 0770);
             return path("group");
         },
         "may be written by other users"},
        {"a link to an empty folder",
         [&] {
             fs::create_directory(path("real"));
             fs::create_directory_symlink(path("real"), path("link"));
             return path("link");
         },
         "is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = c.make();
        const CliOutcome r = runCli({"unpack", pkg, dir.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir));
    }
    // A sticky folder of one's own is fine: others can add names but not take ours away.
    fs::create_directory(path("sticky"));
    ::chmod(path("sticky").c_str(), 01777);
    EXPECT_EQ(runCli({"unpack", pkg, path("sticky").string()}).status, 0);
}

TEST_F(UnpackSafety, RefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    const std::string pkg = package({{"a", text("abc")}});
    fs::create_directory(path("theirs"));
    ASSERT_EQ(::chown(path("theirs").c_str(), 65534, 65534), 0);
    const CliOutcome r = runCli({"unpack", pkg, path("theirs").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("belongs to another user"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(path("theirs")));
}

// Links planted while the run is under way (the first stop check is the moment): the files go
// where the run made its folders, or the run fails; nothing outside DIR is written.
TEST_F(UnpackSafety, NeverWritesThroughALinkPlantedDuringTheRun) {
    const std::string pkg = package({{"a", GzipBytes(text("first entry"))},
                                     {"b", GzipBytes(text("second entry"))},
                                     {"c", text("plain")}});
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> plant;
        bool completes;
    };
    const std::vector<Case> cases = {
        {"files/ swapped for a link",
         [&](const fs::path& dir) {
             fs::rename(dir / "files", path("moved"));
             fs::create_directory_symlink(path("outside"), dir / "files");
         },
         true},
        {"a stored file planted as a link",
         [&](const fs::path& dir) {
             fs::create_symlink(path("outside") / "victim", dir / ".pakscope" / "0002.gz");
         },
         false},
        {"an entry file planted as a link",
         [&](const fs::path& dir) {
             fs::create_symlink(path("outside") / "victim", dir / "files" / "c");
         },
         false},
        {"the manifest planted as a link",
         [&](const fs::path& dir) {
             fs::create_symlink(path("outside") / "victim", dir / "pakscope.json");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directory(path("outside"));
        fixtures::writeFile(path("outside") / "victim", text("keep me"));
        roundtrip::UnpackOptions options;
        bool planted = false;
        options.keepGoing = [&] {
            if (!planted) c.plant(staging("dir"));
            planted = true;
            return true;
        };
        const roundtrip::UnpackResult r = roundtrip::Unpack(pkg, path("dir"), options);
        EXPECT_EQ(r.ok(), c.completes) << r.error;
        if (!c.completes) {
            EXPECT_NE(r.error.find("File exists"), std::string::npos) << r.error;
        }
        EXPECT_EQ(fixtures::readFile(path("outside") / "victim"), text("keep me"));
        EXPECT_EQ(fixtures::FolderNames(path("outside")), std::vector<std::string>{"victim"});
        fs::remove_all(path("outside"));
        fs::remove_all(path("dir"));
        fs::remove_all(path("moved"));
    }
}

// A gzip entry whose content cannot be written (a file-size limit stands for a full disk) fails
// the run with the reason; its compressed bytes are not passed off as a plain entry.
TEST_F(UnpackSafety, AWriteThatFailsEndsTheRunWithItsReason) {
    const std::string pkg =
        package({{"small", text("abc")}, {"big.txt", GzipBytes(Bytes(std::size_t(2) << 20, 'L'))}});
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = std::min<rlim_t>(rlim_t(1) << 20, saved.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const roundtrip::UnpackResult r = roundtrip::Unpack(pkg, path("dir"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(r.status, roundtrip::UnpackResult::Status::Failed);
    EXPECT_NE(r.error.find("entry 2 (\"big.txt\"): cannot write " +
                           (path("dir") / "files" / "big.txt").string() + ": File too large"),
              std::string::npos)
        << r.error;
    EXPECT_FALSE(fs::exists(path("dir")));
}

// The stop is asked between pieces inside a stream: a run stopped at its third check ends
// there, in the middle of an entry that inflates to 16 pieces, and leaves nothing.
TEST_F(UnpackSafety, AStopBetweenPiecesEndsTheRunAndTakesAwayWhatItMade) {
    const std::string pkg =
        package({{"a", text("abc")}, {"zeros", GzipBytes(Bytes(std::size_t(4) << 20, 0))}});
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "empty DIR" : "new DIR");
        if (existed) fs::create_directory(path("dir"));
        int checks = 0;
        roundtrip::UnpackOptions options;
        options.keepGoing = [&] { return ++checks < 6; };
        const roundtrip::UnpackResult r = roundtrip::Unpack(pkg, path("dir"), options);
        EXPECT_EQ(r.status, roundtrip::UnpackResult::Status::Stopped);
        EXPECT_EQ(checks, 6);
        EXPECT_EQ(fs::exists(path("dir")), existed);
        if (existed) {
            EXPECT_TRUE(fs::is_empty(path("dir")));
        }
        fs::remove_all(path("dir"));
    }
}

}  // namespace

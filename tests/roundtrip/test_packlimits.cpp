// pack takes only what a package can hold, reads its manifest and files without waiting on a
// named pipe, stops between pieces, and keeps sizes of 4 GiB and more that gzip entries record.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "package/catalogue.h"
#include "roundtrip/manifestlimits.h"
#include "roundtrip/pack.h"
#include "roundtrip/unpack.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

using fixtures::Bytes;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

class PackLimits : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
    // Unpacks a small package with a gzip entry and a plain one into dir/.
    void unpack() {
        fixtures::writeFile(path("in.mrp"),
                            fixtures::makePackage({{"a.txt", GzipBytes(text("gzip content"))},
                                                   {"b.dat", text("plain content")}}));
        const roundtrip::UnpackResult r = roundtrip::Unpack(path("in.mrp"), path("dir"));
        ASSERT_TRUE(r.ok()) << r.error;
    }
    QJsonObject manifest() {
        return QJsonDocument::fromJson(QByteArray::fromStdString([&] {
                   const Bytes b = fixtures::readFile(path("dir") / "pakscope.json");
                   return std::string(b.begin(), b.end());
               }()))
            .object();
    }
    void setManifest(const QJsonObject& o) {
        const QByteArray json = QJsonDocument(o).toJson();
        fixtures::writeFile(path("dir") / "pakscope.json", Bytes(json.begin(), json.end()));
    }
    // pack DIR OUT over an OUT that holds "keep me": one line on standard error, OUT kept.
    std::string packFails() {
        fixtures::writeFile(path("out.mrp"), text("keep me"));
        const CliOutcome r = runCli({"pack", path("dir").string(), path("out.mrp").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(fixtures::readFile(path("out.mrp")), text("keep me"));
        return r.err;
    }
};

TEST(ManifestLimits, CapacityCountsEntriesAndThePoolAsReadersDo) {
    const struct {
        std::size_t entries;
        std::uint64_t pool;
        bool fits;
    } cases[] = {
        {0, 0, true},
        {kMaxEntries, kNamePoolBytes, true},
        {kMaxEntries + 1, 10, false},
        {1, kNamePoolBytes + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.pool));
        const std::string fault = roundtrip::CapacityFault(c.entries, c.pool);
        EXPECT_EQ(fault.empty(), c.fits) << fault;
    }
    EXPECT_EQ(roundtrip::CapacityFault(3000, 12345),
              "pakscope.json: 3000 entries whose names take 12345 bytes of the name pool; a "
              "package holds at most 2048 entries and 65536 bytes of names (each name's GBK "
              "bytes and 2)");
    // A name of n bytes is stored with NameLength n + 1, which the pool charges one more.
    EXPECT_EQ(roundtrip::NamePoolCharge(5), 7u);
}

TEST(ManifestLimits, NestingCountsBracketsOutsideStrings) {
    const struct {
        const char* json;
        std::size_t depth;
    } cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"entries": [{"name": "a"}], "info": {"values": [1]}})", 3},
        {R"({"name": "[[[{{{"})", 1},
        {R"({"name": "quote \" [[[ still inside"})", 1},
        {R"({"name": "backslash \\", "x": [[]]})", 3},
        {"]]]}}}[", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundtrip::JsonNesting(c.json), c.depth) << c.json;
}

// An entry's recorded size may pass 4 GiB when it is gzip content (a stream's length field
// counts modulo 2^32); a plain entry is stored as it is, so its size must fit 32 bits.
TEST_F(PackLimits, GzipEntriesMayRecordSizesOf4GiBAndMore) {
    unpack();
    const struct {
        int entry;  // 0: gzip, 1: plain
        double size;
        bool accepted;
    } cases[] = {
        {0, 4294967295.0, true},    {0, 4294967296.0, true},       {0, 4294967297.0, true},
        {0, 1099511627776.0, true}, {0, 9007199254740992.0, true}, {0, 9007199254740994.0, false},
        {0, -1.0, false},           {1, 4294967295.0, true},       {1, 4294967296.0, false},
    };
    const QJsonObject original = manifest();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + std::to_string(c.size));
        QJsonObject m = original;
        QJsonArray list = m["entries"].toArray();
        QJsonObject e = list[c.entry].toObject();
        e["size"] = c.size;
        list[c.entry] = e;
        m["entries"] = list;
        setManifest(m);
        const roundtrip::PlanResult r = roundtrip::ReadManifestPlan(path("dir"));
        EXPECT_EQ(r.ok, c.accepted) << r.error;
        if (!c.accepted) {
            EXPECT_NE(r.error.find("field \"size\": out of range"), std::string::npos);
        }
    }
    EXPECT_EQ(roundtrip::MostContentSize(false), 4294967295);
}

TEST_F(PackLimits, ManifestsAPackageCannotHoldAreRefusedBeforeAnyFileIsRead) {
    unpack();
    const QJsonObject original = manifest();
    // Entries whose files do not exist: the capacity is told, not the missing file.
    const auto entries = [&](std::size_t count, const std::string& name) {
        QJsonObject m = original;
        QJsonArray list;
        for (std::size_t k = 0; k < count; ++k)
            list.append(QJsonObject{{"name", QString::fromStdString(name)},
                                    {"file", "files/missing"},
                                    {"stored", "plain"}});
        m["entries"] = list;
        return m;
    };
    const struct {
        const char* what;
        QJsonObject manifest;
        const char* message;
    } cases[] = {
        {"one entry too many", entries(kMaxEntries + 1, "x"),
         "pakscope.json: 2049 entries whose names take 6147 bytes of the name pool; a package "
         "holds at most 2048 entries"},
        {"names past the pool", entries(300, std::string(254, 'n')),
         "300 entries whose names take 76800 bytes of the name pool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setManifest(c.manifest);
        const std::string err = packFails();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // At the limits exactly, the files are read (and the missing one is told).
    setManifest(entries(kMaxEntries, "x"));
    EXPECT_NE(packFails().find("no file files/missing"), std::string::npos);
}

TEST_F(PackLimits, ManifestsTooLargeOrTooDeepAreRefusedUnread) {
    unpack();
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"too large",
         "{\"entries\": []}" + std::string(std::size_t(roundtrip::kMostManifestBytes), ' '),
         "pakscope.json: 16777231 bytes, at most 16777216"},
        {"too deep",
         "{\"entries\": [], \"x\": " + std::string(40, '[') + std::string(40, ']') + "}",
         "pakscope.json: nested 41 levels deep, at most 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::writeFile(path("dir") / "pakscope.json", text(c.text));
        const std::string err = packFails();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// A named pipe as the manifest or an entry's file is refused at once, never waited on.
TEST_F(PackLimits, NamedPipesAreRefusedWithoutWaiting) {
    unpack();
    const QJsonObject original = manifest();
    fs::remove(path("dir") / "pakscope.json");
    {
        fixtures::Fifo fifo(path("dir") / "pakscope.json");
        ASSERT_TRUE(fifo.ok());
        const std::string err = packFails();
        EXPECT_NE(err.find("pakscope.json: " + (path("dir") / "pakscope.json").string() +
                           " is not a regular file"),
                  std::string::npos)
            << err;
    }
    fs::remove(path("dir") / "pakscope.json");
    setManifest(original);
    fs::remove(path("dir") / "files" / "b.dat");
    fixtures::Fifo fifo(path("dir") / "files" / "b.dat");
    ASSERT_TRUE(fifo.ok());
    const std::string err = packFails();
    EXPECT_NE(err.find("entry 2 (\"b.dat\"), field \"file\": files/b.dat is no file"),
              std::string::npos)
        << err;
}

// The stop is asked between pieces of the files pack reads: a changed entry file of 8 MiB is
// hashed in pieces (after the two small files of the gzip entry), and a stop at the seventh
// check ends the run in its third piece, with OUT as it was.
TEST_F(PackLimits, AStopBetweenPiecesLeavesOutAlone) {
    unpack();
    fixtures::writeFile(path("dir") / "files" / "b.dat", Bytes(std::size_t(8) << 20, 'b'));
    fixtures::writeFile(path("out.mrp"), text("keep me"));
    int checks = 0;
    const roundtrip::PackResult r =
        roundtrip::Pack(path("dir"), path("out.mrp"), [&] { return ++checks < 7; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.stopped) << r.error;
    EXPECT_EQ(checks, 8);  // the seventh, and one more to tell a stop from a failed read
    EXPECT_EQ(fixtures::readFile(path("out.mrp")), text("keep me"));
    EXPECT_EQ(fixtures::FolderNames(path("")),
              (std::vector<std::string>{"dir", "in.mrp", "out.mrp"}));
}

}  // namespace

// A file swapped for a link to a file outside DIR after its name was checked, before it is
// opened: refused as leading out of the folder, and no byte of the outside file is packed.
TEST_F(PackLimits, AFileSwappedForALinkBeforeItIsOpenedIsRefused) {
    unpack();
    fixtures::writeFile(path("secret"), text("outside secret bytes"));
    fs::create_directory(path("elsewhere"));
    for (const char* name : {"a.txt", "b.dat"})
        fixtures::writeFile(path("elsewhere") / name, text("outside secret bytes"));
    const fs::path files = path("dir") / "files";
    // The files are opened twice: hashed on the workers, then read for the package.
    const struct {
        const char* what;
        const char* name;  // swapped when it is about to be opened the `at`-th time
        int at;
        std::function<void()> swap;
        const char* message;
    } cases[] = {
        {"the file, before it is hashed", "files/b.dat", 1,
         [&] {
             fs::remove(files / "b.dat");
             fs::create_symlink(path("secret"), files / "b.dat");
         },
         "entry 2 (\"b.dat\"), field \"file\": \"files/b.dat\" leads out of the folder"},
        {"the file, before it is read", "files/b.dat", 2,
         [&] {
             fs::remove(files / "b.dat");
             fs::create_symlink(path("secret"), files / "b.dat");
         },
         "entry 2 (\"b.dat\"), field \"file\": \"files/b.dat\" leads out of the folder"},
        {"its folder", "files/a.txt", 2,
         [&] {
             fs::rename(files, path("dir") / "moved");
             fs::create_directory_symlink(path("elsewhere"), files);
         },
         "entry 1 (\"a.txt\"), field \"file\": \"files/a.txt\" leads out of the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mutex lock;
        int calls = 0;
        bool swapped = false;
        roundtrip::SetPackFilesHook([&](const std::string& name) {
            const std::lock_guard hold(lock);
            if (name != c.name || ++calls != c.at) return;
            c.swap();
            swapped = true;
        });
        const std::string err = packFails();
        roundtrip::SetPackFilesHook({});
        EXPECT_TRUE(swapped);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        fs::remove_all(path("dir"));
        unpack();
    }
}

// A manifest of another version than this program writes is refused, naming the version.
TEST_F(PackLimits, AManifestOfAnotherVersionIsRefused) {
    unpack();
    QJsonObject m = manifest();
    m["version"] = 7;
    setManifest(m);
    EXPECT_EQ(packFails(),
              "pakscope-cli: pakscope.json: version 7 is not supported (this program reads "
              "version 1)\n");
    m["version"] = "one";
    setManifest(m);
    EXPECT_NE(packFails().find("field \"version\": not an integer"), std::string::npos);
}

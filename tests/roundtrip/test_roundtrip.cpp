// unpack -> pack over packages made here: byte-identical when nothing changed, and only the
// changed bytes differ otherwise; bad manifests never touch OUT.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "roundtrip/pack.h"
#include "roundtrip/unpack.h"
#include "viewer/widthchoice.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::HeaderConvention;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

// The real gzip at a given level, as other tools compress entries.
Bytes realGzip(const Bytes& data, const char* level) {
    QProcess p;
    // -n leaves the file name and timestamp out of the gzip header, so the same data and level
    // give the same bytes on each run.
    p.start("gzip", {level, "-n", "-c"});
    p.write(reinterpret_cast<const char*>(data.data()), qint64(data.size()));
    // gzip reads its input until end of file, so without this close the unlimited wait below would
    // never return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    return Bytes(out.begin(), out.end());
}

// 16 pixels: a 4 x 4 picture.
Bytes picture() {
    // Each pixel is two bytes, low byte first: k * 17 and then 0x80 | k. Pixel 6 is 0x66, 0x86 at
    // bytes 12 and 13, the two bytes that the PNG edit test expects to change. No two pixels are
    // equal, so a misplaced one shows up in a comparison.
    Bytes b;
    for (int k = 0; k < 16; ++k) {
        b.push_back(std::uint8_t(k * 17));
        b.push_back(std::uint8_t(0x80 | k));
    }
    return b;
}

// The tests pick these entries by position (0 and 1 are gzip, 3 has an unsafe name, 5 is the first
// "dup", 8 has no GBK name, 9 is the picture), and one expects a count of 10. Inserting,
// reordering or appending here means changing those numbers too.
std::vector<Entry> sampleEntries() {
    const Bytes words = text("the quick brown fox jumps over the lazy dog, again and again\n");
    return {
        {"a.txt", realGzip(words, "-1"), 7},
        {"b.dat", realGzip(Bytes(3000, 'x'), "-9"), 0xFFFFFFFFu},
        {"\x95\x5C.bin", text("trail byte 5C"), 1},  // a GBK name with a 0x5C trail byte
        {"../evil", text("unsafe"), 0},
        {"dir/x", text("also unsafe"), 0},
        {"dup", text("first"), 0},
        {"dup", text("second"), 0},
        {"empty", {}, 0},
        {"\x80\xFF", text("no GBK name"), 0},
        {"pic.bmp", picture(), 0},
    };
}

// Each test gets its own temporary folder, in which in.mrp is unpacked into dir/ and dir/ is
// packed into out.mrp. The helpers share these fixed names, so a test that unpacks repeatedly must
// remove dir/ in between, as unpacking wants a new or empty folder.
class RoundTrip : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
    // Unpacks `bytes`; the folder.
    fs::path unpack(const Bytes& bytes, std::vector<std::string>* warnings = nullptr) {
        fixtures::writeFile(path("in.mrp"), bytes);
        const roundtrip::UnpackResult r = roundtrip::Unpack(path("in.mrp"), path("dir"), {true});
        EXPECT_TRUE(r.ok()) << r.error;
        // A caller that passes no list expects a package without warnings, so a warning fails its
        // test. The streamed front() is evaluated just when the check fails, that is, when the
        // list has an element.
        if (warnings)
            *warnings = r.warnings;
        else
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        return path("dir");
    }
    // Packs dir/ as it stands on disk, so edits to files and manifest must be written before the
    // call. A failure is recorded without ending the test, which then still reads out.mrp.
    Bytes pack() {
        const roundtrip::PackResult r = roundtrip::Pack(path("dir"), path("out.mrp"));
        EXPECT_TRUE(r.ok) << r.error;
        return fixtures::readFile(path("out.mrp"));
    }
    // Reads the file again on each call and returns a separate object; changes to it reach pack
    // only through setManifest. Text that does not parse comes back as an empty object.
    QJsonObject manifest() {
        QFile f(QString::fromStdString((path("dir") / "pakscope.json").string()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // The file is closed, and its buffer flushed, when f goes out of scope, so the new manifest is
    // complete on disk before a following pack reads it. A failed ASSERT leaves just this helper,
    // not the test that called it.
    void setManifest(const QJsonObject& o) {
        QFile f(QString::fromStdString((path("dir") / "pakscope.json").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
    }
    // k counts from 0, while the messages and the _entry_ file names count from 1. The path is
    // looked up in the manifest because the file on disk need not carry the entry's name.
    fs::path entryFile(int k) {
        return path("dir") /
               manifest()["entries"].toArray()[k].toObject()["file"].toString().toStdString();
    }
};

TEST_F(RoundTrip, UnchangedPackagesComeBackByteIdentical) {
    for (const HeaderConvention c :
         {HeaderConvention::MinusEight, HeaderConvention::MinusFour, HeaderConvention::Zero}) {
        SCOPED_TRACE(int(c));
        Bytes original = fixtures::makePackage(sampleEntries(), c);
        original[16] = 'n';  // info block bytes, also after a NUL, survive
        // Offset 216 lies inside the 224-byte info block, which runs from 16 to 239.
        original[16 + 200] = 0xAB;
        unpack(original);
        EXPECT_EQ(pack(), original);
        // The next convention needs a new folder to unpack into. out.mrp stays, so the later
        // rounds also pack over an existing file.
        fs::remove_all(path("dir"));
    }
}

TEST_F(RoundTrip, EntriesGetSafeDistinctFilesAndKeepTheirNames) {
    std::vector<Entry> sample = sampleEntries();
    std::string chinese;  // 120 characters: 240 bytes in GBK, 360 in UTF-8
    for (int i = 0; i < 120; ++i)
        chinese += "\xD6\xD0";  // 中
    sample.push_back({chinese, text("long in UTF-8"), 0});
    // The name is 251 + 4 = 255 bytes, the longest that common file systems take, so the entry's
    // own file keeps it. Its picture would need ".png" on top, 259 bytes, and therefore gets a
    // safe name.
    sample.push_back({std::string(251, 'p') + ".bmp", picture(), 0});
    unpack(fixtures::makePackage(sample));
    const QJsonArray entries = manifest()["entries"].toArray();
    std::set<QString> files;
    for (const QJsonValue& e : entries)
        files.insert(e.toObject()["file"].toString());
    // The set drops repeated paths, so equal sizes mean that no two entries share a file, not even
    // the two named "dup".
    EXPECT_EQ(files.size(), std::size_t(entries.size()));
    EXPECT_EQ(entries[3].toObject()["file"].toString(), "files/_entry_0004");
    EXPECT_EQ(entries[3].toObject()["name"].toString(), "../evil");
    EXPECT_EQ(entries[8].toObject()["name_hex"].toString(), "80ff");
    // The extra word is recorded as the unsigned 4294967295, not as -1, and is too large for
    // toInt.
    EXPECT_EQ(entries[1].toObject()["extra"].toInteger(), 0xFFFFFFFFll);
    EXPECT_EQ(entries[0].toObject()["stored"].toString(), "gzip");
    // The picture at the width the main window opens it at.
    EXPECT_EQ(entries[9].toObject()["width"].toInt(),
              viewer::ChooseBitmapWidth(picture(), true).width);
    // Names longer on disk than a file name may be get safe files and keep their names.
    EXPECT_EQ(entries[10].toObject()["file"].toString(), "files/_entry_0011");
    // "files/" takes 6 characters, followed by the 255 of the unchanged name.
    EXPECT_EQ(entries[11].toObject()["file"].toString().size(), 6 + 251 + 4);
    EXPECT_EQ(entries[11].toObject()["picture"].toString(), "files/_entry_0012.png");
    EXPECT_EQ(fixtures::readFile(entryFile(0)),
              text("the quick brown fox jumps over the lazy dog, again and again\n"));
}

// Covers one gzip entry and one plain one. The changed gzip entry is expected as GzipBytes
// compresses it, not as gzip -1 did, while the untouched b.dat must keep its gzip -9 bytes. Entry
// 5 grows from 5 to 28 bytes, so what follows it has to move and the offsets have to follow.
TEST_F(RoundTrip, AChangedFileChangesOnlyItsEntry) {
    std::vector<Entry> entries = sampleEntries();
    unpack(fixtures::makePackage(entries));
    fixtures::writeFile(entryFile(0), text("new words"));
    fixtures::writeFile(entryFile(5), text("plain and longer than before"));
    entries[0].data = GzipBytes(text("new words"));
    entries[5].data = text("plain and longer than before");
    EXPECT_EQ(pack(), fixtures::makePackage(entries));
}

TEST_F(RoundTrip, AnEditedTextFieldChangesOnlyThatField) {
    Bytes original = fixtures::makePackage(sampleEntries());
    const std::string tail = "tail";  // bytes after the NUL of the field that is edited
    // The software name field is 24 bytes long and starts at 16 + 12 = 28, after the 12-byte
    // internal name. The tail is put at its byte 10, offsets 38 to 41.
    std::copy(tail.begin(), tail.end(), original.begin() + 16 + 12 + 10);
    unpack(original);
    QJsonObject m = manifest();
    QJsonObject info = m["info"].toObject();
    info["internal_name"] = "abc";
    info["software_name"] = QString::fromUtf8("名字");
    m["info"] = info;
    setManifest(m);
    Bytes expected = original;
    // An edited field is written afresh and filled up with zeros, so the tail placed after the old
    // text must be gone. Offsets 16 to 51 are cleared, then the two new texts are laid over them.
    for (std::size_t i = 16; i < 16 + 12 + 24; ++i)  // both fields
        expected[i] = 0;
    const std::string abc = "abc", gbk = "\xC3\xFB\xD7\xD6";
    std::copy(abc.begin(), abc.end(), expected.begin() + 16);
    std::copy(gbk.begin(), gbk.end(), expected.begin() + 28);
    EXPECT_EQ(pack(), expected);
}

// The five values are stored twice in the info block: little-endian from its byte 52 and
// big-endian from its byte 176. The value 1 tells the orders apart, as 01 00 00 00 and 00 00 00
// 01. The fifth value lies 4 * 4 = 16 bytes further on, at 68 and 192; its -1 is FF in each byte
// either way and checks position and sign.
TEST_F(RoundTrip, EditedValuesAreStoredBothWays) {
    unpack(fixtures::makePackage(sampleEntries()));
    QJsonObject m = manifest();
    QJsonObject info = m["info"].toObject();
    info["values"] = QJsonArray{1, 0, 0, 0, -1};
    m["info"] = info;
    setManifest(m);
    const Bytes out = pack();
    EXPECT_EQ(Bytes(out.begin() + 16 + 52, out.begin() + 16 + 56), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(Bytes(out.begin() + 16 + 176, out.begin() + 16 + 180), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(Bytes(out.begin() + 16 + 68, out.begin() + 16 + 72), Bytes(4, 0xFF));
    EXPECT_EQ(Bytes(out.begin() + 16 + 192, out.begin() + 16 + 196), Bytes(4, 0xFF));
}

TEST_F(RoundTrip, EntriesAddedAndRemoved) {
    std::vector<Entry> entries = sampleEntries();
    unpack(fixtures::makePackage(entries, HeaderConvention::MinusFour));
    QJsonObject m = manifest();
    QJsonArray list = m["entries"].toArray();
    list.removeAt(1);
    fixtures::writeFile(path("dir") / "files" / "new.txt", text("added"));
    // An entry added by hand needs no size or stored_file: those given here are enough for pack.
    list.append(QJsonObject{
        {"name", "new.txt"}, {"file", "files/new.txt"}, {"stored", "plain"}, {"extra", 5}});
    m["entries"] = list;
    setManifest(m);
    // The same edit is made on the fixture's list. The expected package keeps the MinusFour
    // convention, so the header rule must survive a change of the entries.
    entries.erase(entries.begin() + 1);
    entries.push_back({"new.txt", text("added"), 5});
    EXPECT_EQ(pack(), fixtures::makePackage(entries, HeaderConvention::MinusFour));
}

TEST_F(RoundTrip, OnePixelEditedInThePngChangesOneWord) {
    std::vector<Entry> entries = sampleEntries();
    unpack(fixtures::makePackage(entries));
    const QString png = QString::fromStdString((path("dir") / "files" / "pic.bmp.png").string());
    QImage image(png);
    const int width = manifest()["entries"].toArray()[9].toObject()["width"].toInt();
    ASSERT_GT(width, 0);
    // The last row may be partly filled, so the height is rounded up: at width 4 it is (16 + 3) /
    // 4 = 4, at width 5 it is 20 / 5 = 4 with four spare pixels.
    ASSERT_EQ(image.size(), QSize(width, (16 + width - 1) / width));
    // At width 4, pixel 6 is column 2 of row 1. Just the PNG is edited, and the entry's raw file
    // stays as unpacked, so pack has to take the change from the picture.
    image.setPixelColor(6 % width, 6 / width, QColor(255, 128, 8));  // pixel 6
    ASSERT_TRUE(image.save(png));
    // Blue 8 -> 1 in bits 15-11, green 128 -> 32 in 10-5, red 255 -> 31 in 4-0.
    const std::uint16_t word = 1 << 11 | 32 << 5 | 31;
    // Pixel 6 starts at byte 6 * 2 = 12. The word is 2048 + 1024 + 31 = 0x0C1F, stored low byte
    // first as 1F 0C. The other 15 pixels must come back through the PNG exactly as they were.
    entries[9].data[12] = std::uint8_t(word);
    entries[9].data[13] = std::uint8_t(word >> 8);
    EXPECT_EQ(pack(), fixtures::makePackage(entries));
}

TEST_F(RoundTrip, FactsTheManifestCannotDescribeAreWarned) {
    Bytes bytes = fixtures::makePackage({{"a", text("abc")}, {"b", text("de")}});
    bytes.push_back(0);  // after the last record
    // The word at offset 8 is set to the package's new length, so that the added byte counts as
    // part of the package.
    fixtures::putWord(bytes, 8, std::uint32_t(bytes.size()));
    fixtures::putWord(bytes, 4, 1234);  // no convention
    std::vector<std::string> warnings;
    unpack(bytes, &warnings);
    // Must be an ASSERT: the lines below index the list. They also fix the order, the header's
    // warning before the one on trailing bytes.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("HeaderSize 1234"), std::string::npos);
    EXPECT_NE(warnings[1].find("1 bytes after the last record"), std::string::npos);
}

TEST_F(RoundTrip, BadManifestsStopWithOneMessageAndLeaveOutAlone) {
    struct Case {
        const char* what;
        // Gets the parsed manifest to edit and the folder to damage; the loop writes the manifest
        // back afterwards. A null function asks for a manifest that is not JSON at all.
        std::function<void(QJsonObject&, const fs::path& dir)> spoil;
        const char* message;
    };
    // Qt's JSON values are copies, so the changed object has to be put back into its list and the
    // list back into the manifest. The returned function holds copies of k, field and v, as it
    // runs after this call has returned.
    const auto entryField = [](int k, const char* field, QJsonValue v) {
        return [=](QJsonObject& m, const fs::path&) {
            QJsonArray list = m["entries"].toArray();
            QJsonObject e = list[k].toObject();
            e[field] = v;
            list[k] = e;
            m["entries"] = list;
        };
    };
    const auto infoField = [](const char* field, QJsonValue v) {
        return [=](QJsonObject& m, const fs::path&) {
            QJsonObject info = m["info"].toObject();
            info[field] = v;
            m["info"] = info;
        };
    };
    // Each message is searched for as a part of standard error, and entries are counted from 1
    // there, so entryField(0, ...) is told as entry 1. In "too long", seven characters take 14 GBK
    // bytes, while the 12-byte field holds 11 and a NUL.
    const std::vector<Case> cases = {
        {"missing file", entryField(0, "file", "files/nothing"),
         "entry 1 (\"a.txt\"), field \"file\": no file"},
        {"wrong type", entryField(1, "extra", "7"),
         "entry 2 (\"b.dat\"), field \"extra\": not an integer"},
        {"not an integer", entryField(1, "extra", 1.5), "field \"extra\": not an integer"},
        {"size of the wrong type", entryField(1, "size", "x"), "field \"size\": not an integer"},
        {"stored", entryField(0, "stored", "zip"), "field \"stored\""},
        {"too long", infoField("internal_name", QString::fromUtf8("十二個字節還多")),
         "field \"internal_name\": too long: 14 GBK bytes, at most 11"},
        {"value", infoField("values", QJsonArray{1, 2, 3, 4, "x"}),
         "field \"values\": not an integer"},
        {"dot dot", entryField(0, "file", "../in.mrp"),
         "field \"file\": \"../in.mrp\" leaves the folder"},
        {"absolute", entryField(0, "file", "/etc/passwd"), "is not a path inside the folder"},
        {"symlink out",
         [](QJsonObject& m, const fs::path& dir) {
             // The link itself lies inside the folder and its target exists, so the refusal must
             // come from where it leads, not from a missing file.
             fs::create_symlink(dir.parent_path() / "in.mrp", dir / "files" / "link");
             QJsonArray list = m["entries"].toArray();
             QJsonObject e = list[0].toObject();
             e["file"] = "files/link";
             list[0] = e;
             m["entries"] = list;
         },
         "leads out of the folder"},
        {"header rule",
         [](QJsonObject& m, const fs::path&) {
             QJsonObject h = m["header"].toObject();
             h["header_size_rule"] = "index-2";
             m["header"] = h;
         },
         "header, field \"header_size_rule\": \"index-2\" is none of index-8, index-4, zero"},
        {"raw", infoField("raw", "00ff"), "info, field \"raw\": not 224 bytes in hex"},
        {"name_hex", entryField(8, "name_hex", "zz"), "field \"name_hex\": not hexadecimal"},
        {"no entries", [](QJsonObject& m, const fs::path&) { m["entries"] = 3; },
         "the manifest, field \"entries\": not a list"},
        {"stored bytes changed",
         [](QJsonObject& m, const fs::path& dir) {
             const QJsonObject e = m["entries"].toArray()[0].toObject();
             // The content file is left alone and just the kept gzip bytes are replaced. pack must
             // notice this instead of storing bytes that no longer match what was unpacked.
             fixtures::writeFile(dir / e["stored_file"].toString().toStdString(), text("x"));
         },
         "entry 1 (\"a.txt\"), field \"stored_file\": its bytes changed since unpacking"},
        {"picture no picture",
         [](QJsonObject& m, const fs::path& dir) {
             const QJsonObject e = m["entries"].toArray()[9].toObject();
             fixtures::writeFile(dir / e["picture"].toString().toStdString(), text("x"));
         },
         "entry 10 (\"pic.bmp\"), field \"picture\": not a PNG"},
        {"picture cut short",
         [](QJsonObject& m, const fs::path& dir) {
             const fs::path png =
                 dir / m["entries"].toArray()[9].toObject()["picture"].toString().toStdString();
             const Bytes whole = fixtures::readFile(png);
             // Forty bytes hold the PNG's 8-byte signature and its whole 25-byte header chunk, and
             // end inside the next chunk. The file is thus still recognised as a PNG and fails
             // later than the "not a PNG" case.
             fixtures::writeFile(png, Bytes(whole.begin(), whole.begin() + 40));
         },
         "entry 10 (\"pic.bmp\"), field \"picture\": a damaged PNG"},
        {"order", entryField(9, "order", "grb"),
         "entry 10 (\"pic.bmp\"), field \"order\": \"grb\" is neither bgr nor rgb"},
        {"encoding", entryField(0, "encoding", "big5"),
         "entry 1 (\"a.txt\"), field \"encoding\": \"big5\" is not gbk"},
        {"encoding of a picture", entryField(9, "encoding", "gbk"),
         "entry 10 (\"pic.bmp\"), field \"encoding\": a picture's file holds its bytes"},
        {"first fault wins",
         [&](QJsonObject& m, const fs::path& dir) {
             // The later entry is spoiled first, yet entry 2 must be the one told: faults are
             // reported in the order of the entries.
             entryField(2, "extra", "x")(m, dir);
             entryField(1, "stored", "zip")(m, dir);
         },
         "entry 2 (\"b.dat\"), field \"stored\""},
        {"not JSON", nullptr, "pakscope.json: not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unpack(fixtures::makePackage(sampleEntries()));
        if (c.spoil) {
            QJsonObject m = manifest();
            c.spoil(m, path("dir"));
            setManifest(m);
        } else {
            fixtures::writeFile(path("dir") / "pakscope.json", text("{ \"entries\": ["));
        }
        // OUT gets known content before each run, so that a pack that fails after touching it
        // would be noticed below.
        fixtures::writeFile(path("out.mrp"), text("keep me"));
        const CliOutcome r = runCli({"pack", path("dir").string(), path("out.mrp").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Counting line ends checks that a failure gives a single message, even where the manifest
        // has two faults.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(fixtures::readFile(path("out.mrp")), text("keep me"));
        // Also clears away the link of the symlink case; remove_all deletes a link itself and not
        // the file it leads to.
        fs::remove_all(path("dir"));
    }
}

// A failed unpack takes away what it made: a new DIR (and the folders made for it) is gone, an
// empty one is empty again. One failure comes before anything is written, one after the
// entries are: a file-size limit refuses the last, large entry.
TEST_F(RoundTrip, AFailedUnpackLeavesThingsAsTheyWere) {
    Bytes pastEnd = fixtures::makePackage({{"a", text("abc")}, {"b", text("de")}});
    // The index starts at 16 + 224 = 240. Entry a's Length comes after the 4-byte name length, the
    // 2 bytes of "a" and its NUL, and another 4-byte field, at offset 250. The value put there is
    // far beyond the end of this small package.
    fixtures::putWord(pastEnd, std::size_t(240 + 4 + 2 + 4), 0x7FFFFFF0u);  // a's Length
    std::vector<Entry> entries = sampleEntries();
    entries.push_back({"large", Bytes(std::size_t(2) << 20, 'L'), 0});
    const Bytes large = fixtures::makePackage(entries);
    const struct {
        const char* what;
        // A reference, so the packages must be named variables that outlive the table.
        const Bytes& package;
        const char* message;
        rlim_t sizeLimit;
    } failures[] = {
        {"entry past the end", pastEnd, "entry 1 (\"a\") runs past the end of the package",
         RLIM_INFINITY},
        {"file too large", large, "large", rlim_t(1) << 20},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Written before the limit is lowered: the large package is itself over 2 MiB and would
        // not fit under 1 MiB.
        fixtures::writeFile(path("in.mrp"), f.package);
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(existed ? "empty DIR" : "new DIR");
            // The new DIR lies in a folder that does not exist either, so Unpack has to make both,
            // and after the failure both must be gone.
            const fs::path dir = existed ? path("empty") : path("new") / "dir";
            if (existed) fs::create_directory(dir);
            // A write past the limit fails with EFBIG (the signal it would send is ignored).
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            // The soft limit may not exceed the hard one, or setrlimit would fail. For the row
            // with RLIM_INFINITY this gives the highest limit allowed.
            limit.rlim_cur = std::min(f.sizeLimit, saved.rlim_max);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Limit and signal handling belong to the whole process, so they are changed just
            // around this call and restored before the checks. The limit goes back first: with the
            // signal's default action restored under the low limit, an oversized write would end
            // the process.
            const roundtrip::UnpackResult r = roundtrip::Unpack(path("in.mrp"), dir, {true});
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedSignal);
            EXPECT_EQ(r.status, roundtrip::UnpackResult::Status::Failed);
            EXPECT_NE(r.error.find(f.message), std::string::npos) << r.error;
            if (existed) {
                EXPECT_TRUE(fs::is_directory(dir));
                EXPECT_TRUE(fs::is_empty(dir));
                // The emptied folder was the test's own, so it is removed to let one listing serve
                // both rounds: in.mrp and nothing else.
                fs::remove_all(dir);
            }
            std::vector<std::string> left;
            for (const auto& e : fs::directory_iterator(path("")))
                left.push_back(e.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"in.mrp"});
            // Does nothing after a correct cleanup. If a check above failed, it keeps the
            // leftovers out of the next round.
            fs::remove_all(path("new"));
        }
    }
}

TEST_F(RoundTrip, UnpackWantsANewOrEmptyFolder) {
    fixtures::writeFile(path("in.mrp"), fixtures::makePackage(sampleEntries()));
    fs::create_directory(path("full"));
    fixtures::writeFile(path("full") / "x", text("x"));
    // A folder in use is told apart by its exit status: 2, where a pack stopped by a bad manifest
    // gives 1.
    EXPECT_EQ(runCli({"unpack", path("in.mrp").string(), path("full").string()}).status, 2);
    fs::create_directory(path("empty"));
    const CliOutcome r = runCli({"unpack", path("in.mrp").string(), path("empty").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "unpacked 10 entries into " + path("empty").string() + "\n");
}

}  // namespace

// Names longer than the 255 bytes readers show go back whole: the package held them so.
TEST_F(RoundTrip, NamesLongerThan255BytesComeBackWhole) {
    // 296 + 4 = 300 bytes, more than a file name may have, so the file is expected under a safe
    // name and the manifest alone carries the real one.
    const std::string longName = std::string(296, 'L') + ".txt";
    const Bytes original = fixtures::makePackage(
        {{longName, text("long name"), 0}, {"short", GzipBytes(text("short")), 0}});
    unpack(original);
    const QJsonObject entry = manifest()["entries"].toArray()[0].toObject();
    EXPECT_EQ(entry["name"].toString().toStdString(), longName);
    EXPECT_EQ(entry["file"].toString(), "files/_entry_0001");
    EXPECT_EQ(pack(), original);
}

// Names holding control characters get files with them written as \xNN; the manifest keeps the
// real names, so pack gives them back byte for byte.
TEST_F(RoundTrip, ControlCharactersInNamesStayInTheManifestOnly) {
    const Bytes original = fixtures::makePackage({{"line\nbreak.txt", text("one"), 0},
                                                  {"tab\tand\x1B[0m", GzipBytes(text("two")), 0},
                                                  {"del\x7F", text("three"), 0}});
    unpack(original);
    const QJsonArray entries = manifest()["entries"].toArray();
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"line\nbreak.txt", "files/line\\x0Abreak.txt"},
        {"tab\tand\x1B[0m", "files/tab\\x09and\\x1B[0m"},
        {"del\x7F", "files/del\\x7F"},
    };
    // The newline, byte 0x0A, becomes the four characters \x0A in the file name, with upper-case
    // digits. The backslash is an ordinary character in a POSIX file name, so is_regular_file
    // looks for exactly that name. DEL, 0x7F, is escaped like the characters below 0x20.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const QJsonObject e = entries[qsizetype(k)].toObject();
        EXPECT_EQ(e["name"].toString().toStdString(), cases[k].name);
        EXPECT_EQ(e["file"].toString().toStdString(), cases[k].file);
        EXPECT_TRUE(fs::is_regular_file(path("dir") / cases[k].file));
    }
    EXPECT_EQ(pack(), original);
}

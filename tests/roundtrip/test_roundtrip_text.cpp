// unpack --text -> pack: GBK texts become UTF-8 files with their line breaks as they were, go
// back byte for byte when unchanged and as GBK when edited; anything else stays bytes, and a
// text GBK cannot hold is refused with its place.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "roundtrip/pack.h"
#include "roundtrip/unpack.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <filesystem>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

// GBK: 第一行 CR LF 第二行 LF 三 CR, and the same text in UTF-8.
const std::string kGbk = "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0\n\xC8\xFD\r";
const std::string kUtf8 = "第一行\r\n第二行\n三\r";

Bytes bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::vector<Entry> textEntries() {
    return {
        {"plain.txt", bytes(kGbk), 3},
        {"gz.txt", GzipBytes(bytes(kGbk)), 0},
        {"ascii.ini", text("key=value\r\n"), 0},
        {"bad.txt", text("\xC4\xE3\xFF\n"), 0},     // a byte that does not decode
        {"nul.txt", Bytes{'a', 0, 'b'}, 0},         // a NUL
        {"esc.txt", text("a\x1B[31mred\n"), 0},     // a control byte
        {"empty.txt", {}, 0},                       // nothing to call text
        {"look.bmp", text("ABCDEFGHIJKLMNOP"), 0},  // a picture, even though it reads as text
    };
}

class RoundTripText : public CliFolderTest {
protected:
    std::string dir() const { return path("dir"); }
    void unpack(const Bytes& package) {
        const CliOutcome r = runCli({"unpack", write("in.mrp", package), dir(), "--text"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    QJsonArray entries() const {
        QFile f(QString::fromStdString(dir() + "/pakscope.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object()["entries"].toArray();
    }
    std::string fileOf(int k) const {
        return dir() + "/" + entries()[k].toObject()["file"].toString().toStdString();
    }
    CliOutcome pack() { return runCli({"pack", dir(), path("out.mrp")}); }
};

}  // namespace

TEST_F(RoundTripText, TextsBecomeUtf8FilesAndComeBackByteIdentical) {
    const Bytes original = fixtures::makePackage(textEntries());
    unpack(original);
    const QJsonArray list = entries();
    // Which entries are text, and what their files hold.
    struct Expect {
        int k;
        bool text;
        std::string file;
    };
    const Expect expected[] = {
        {0, true, kUtf8},
        {1, true, kUtf8},
        {2, true, "key=value\r\n"},
        {3, false, "\xC4\xE3\xFF\n"},
        {4, false, std::string("a\0b", 3)},
        {5, false, "a\x1B[31mred\n"},
        {6, false, ""},
        {7, false, "ABCDEFGHIJKLMNOP"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.k);
        const QJsonObject o = list[e.k].toObject();
        EXPECT_EQ(o.contains("encoding"), e.text);
        EXPECT_EQ(o["encoding"].toString(), e.text ? "gbk" : "");
        const Bytes file = fixtures::readFile(fileOf(e.k));
        EXPECT_EQ(std::string(file.begin(), file.end()), e.file);
        // size and sha256 are those of the file as written.
        EXPECT_EQ(o["size"].toInteger(), qint64(file.size()));
        EXPECT_EQ(o["sha256"].toString(),
                  QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(file.data()),
                                                      qsizetype(file.size())),
                                           QCryptographicHash::Sha256)
                      .toHex());
    }
    // The plain text's stored_sha256 is still that of its GBK bytes.
    EXPECT_EQ(list[0].toObject()["stored_sha256"].toString(),
              QCryptographicHash::hash(QByteArray::fromStdString(kGbk), QCryptographicHash::Sha256)
                  .toHex());
    const CliOutcome r = pack();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::readFile(path("out.mrp")), original);
}

TEST_F(RoundTripText, EditedTextsGoBackAsGbkAndStoredAsBefore) {
    std::vector<Entry> entries = textEntries();
    unpack(fixtures::makePackage(entries));
    // 翻译 CR LF 完成 (translated, done), keeping the CR LF of the original.
    fixtures::writeFile(fileOf(0), text("翻译\r\n完成\n"));
    fixtures::writeFile(fileOf(1), text("压缩的\n"));
    fixtures::writeFile(fileOf(2), text("key=值\r\n"));
    entries[0].data = text("\xB7\xAD\xD2\xEB\r\n\xCD\xEA\xB3\xC9\n");
    entries[1].data = GzipBytes(text("\xD1\xB9\xCB\xF5\xB5\xC4\n"));
    entries[2].data = text("key=\xD6\xB5\r\n");
    const CliOutcome r = pack();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::readFile(path("out.mrp")), fixtures::makePackage(entries));
}

TEST_F(RoundTripText, TextGbkCannotHoldIsRefusedWithItsPlace) {
    struct Case {
        int k;
        std::string utf8;
        std::string message;
    };
    const std::vector<Case> cases = {
        {0, "第一行\r\n再见 😀\n",
         "entry 1 (\"plain.txt\"), field \"file\": files/plain.txt, line 2, column 4: \"😀\" "
         "(U+1F600) has no GBK form"},
        {1, "ok\n\xC3(\n",
         "entry 2 (\"gz.txt\"), field \"file\": files/gz.txt, line 2, column 1: not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        unpack(fixtures::makePackage(textEntries()));
        fixtures::writeFile(fileOf(c.k), text(c.utf8));
        fixtures::writeFile(path("out.mrp"), text("keep me"));
        const CliOutcome r = pack();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "pakscope-cli: pakscope.json: " + c.message + "\n");
        EXPECT_EQ(fixtures::readFile(path("out.mrp")), text("keep me"));
        fs::remove_all(dir());
    }
}

TEST_F(RoundTripText, WithoutTextEveryFileHoldsTheEntrysBytes) {
    // The manifest of an unpack without --text has no encoding: its files are the bytes, as
    // before, and an edited one is stored as it is.
    std::vector<Entry> sample = textEntries();
    ASSERT_EQ(runCli({"unpack", write("in.mrp", fixtures::makePackage(sample)), dir()}).status, 0);
    for (const QJsonValue& e : entries())
        EXPECT_FALSE(e.toObject().contains("encoding"));
    EXPECT_EQ(fixtures::readFile(fileOf(0)), bytes(kGbk));
    fixtures::writeFile(fileOf(0), text("完成"));
    sample[0].data = text("完成");
    ASSERT_EQ(pack().status, 0);
    EXPECT_EQ(fixtures::readFile(path("out.mrp")), fixtures::makePackage(sample));
}

// Unpack on several workers: the folder and the manifest are those of a run on one, entry for
// entry in the package's order, and pack gives the package back byte for byte.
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

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

class UnpackWorkers : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
};

// Bytes that compress, different for every seed.
Bytes content(std::size_t size, unsigned seed) {
    Bytes b(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = std::uint8_t('a' + (x >> 28));
    }
    return b;
}

// Every file under `root` (its path from root) with its bytes.
std::map<std::string, Bytes> folderFiles(const fs::path& root) {
    std::map<std::string, Bytes> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).string()] = fixtures::readFile(e.path());
    return out;
}

// Many small entries of every kind (gzip, plain, empty, gzip that does not decompress, the
// same name twice) and two spanning several pieces, on 1 and on 4 workers.
TEST_F(UnpackWorkers, ManyWorkersGiveTheFolderAndManifestOfOne) {
    std::vector<Entry> entries;
    for (unsigned k = 0; k < 240; ++k) {
        const std::string name = "e" + std::to_string(k) + (k % 7 == 0 ? ".txt" : ".dat");
        const Bytes data = content(100 + 37 * k, k);
        switch (k % 5) {
        case 0:
        case 1:
            entries.push_back({name, GzipBytes(data), k});
            break;
        case 2:
            entries.push_back({name, data, k});
            break;
        case 3:  // looks like gzip, is not
            entries.push_back({name, Bytes{0x1F, 0x8B, 0x08, 0x00, 0x42}, k});
            break;
        default:
            entries.push_back({k % 2 ? "same" : name, k % 3 ? data : Bytes{}, k});
        }
    }
    entries.push_back({"big.gz", GzipBytes(content(std::size_t(3) << 20, 1)), 0});
    entries.push_back({"big.raw", content((std::size_t(2) << 20) + 3, 2), 0});
    const Bytes original = fixtures::makePackage(entries);
    fixtures::writeFile(path("in.mrp"), original);

    for (const unsigned threads : {1u, 4u}) {
        roundtrip::UnpackOptions options;
        options.threads = threads;
        const fs::path dir = path("dir" + std::to_string(threads));
        const roundtrip::UnpackResult r = roundtrip::Unpack(path("in.mrp"), dir, options);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.entries, entries.size());
        const roundtrip::PackResult p = roundtrip::Pack(dir, path("out.mrp"));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(fixtures::readFile(path("out.mrp")) == original) << threads << " workers";
    }
    EXPECT_EQ(folderFiles(path("dir4")), folderFiles(path("dir1")));

    // The manifest names the entries in order, with the hashes of the files as written.
    const QJsonArray listed = QJsonDocument::fromJson(QByteArray::fromStdString([&] {
                                  const Bytes b =
                                      fixtures::readFile(path("dir4") / "pakscope.json");
                                  return std::string(b.begin(), b.end());
                              }()))
                                  .object()["entries"]
                                  .toArray();
    ASSERT_EQ(listed.size(), qsizetype(entries.size()));
    for (qsizetype k = 0; k < listed.size(); ++k) {
        const QJsonObject o = listed[k].toObject();
        EXPECT_EQ(o["extra"].toInteger(), qint64(entries[std::size_t(k)].extra)) << k;
        const Bytes file = fixtures::readFile(path("dir4") / o["file"].toString().toStdString());
        const QByteArray sha = QCryptographicHash::hash(
            QByteArrayView(file.data(), qsizetype(file.size())), QCryptographicHash::Sha256);
        EXPECT_EQ(o["sha256"].toString(), QString::fromLatin1(sha.toHex())) << k;
        EXPECT_EQ(o["stored"].toString(), (k < 240 ? k % 5 < 2 : k == 240) ? "gzip" : "plain") << k;
    }
}

// Two entries whose files cannot be written (a file-size limit stands for a full disk), the
// second one smaller, so often failing sooner: the message is the first entry's.
TEST_F(UnpackWorkers, TheFirstFailedEntryInOrderIsTheOneTold) {
    fixtures::writeFile(
        path("in.mrp"),
        fixtures::makePackage({{"first", GzipBytes(Bytes(std::size_t(3) << 20, 'f'))},
                               {"small", text("abc")},
                               {"second", GzipBytes(Bytes(std::size_t(2) << 20, 's'))},
                               {"last", text("xyz")}}));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = std::min<rlim_t>(rlim_t(1) << 20, saved.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    roundtrip::UnpackOptions options;
    options.threads = 4;
    const roundtrip::UnpackResult r = roundtrip::Unpack(path("in.mrp"), path("dir"), options);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(r.status, roundtrip::UnpackResult::Status::Failed);
    EXPECT_EQ(r.error, "entry 1 (\"first\"): cannot write " +
                           (path("dir") / "files" / "first").string() + ": File too large");
    EXPECT_FALSE(fs::exists(path("dir")));
}

}  // namespace

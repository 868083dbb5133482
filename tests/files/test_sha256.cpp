// The SHA-256 of bytes and files: the standard's vectors, pieces of any size, files larger
// than one read, and a stop between pieces.
#include "files/sha256.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <string>

using namespace pakscope::files;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

const std::string kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kMillionA = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

// Another implementation's answer, to check ours against on bytes of our own.
std::string reference(const Bytes& b) {
    return QCryptographicHash::hash(QByteArrayView(b.data(), qsizetype(b.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

TEST(Sha256, KnownVectorsWholeAndInPieces) {
    EXPECT_EQ(Sha256Of({}), kEmpty);
    EXPECT_EQ(Sha256Of(fixtures::text("abc")), kAbc);
    const Bytes millionA(1000000, 'a');
    EXPECT_EQ(Sha256Of(millionA), kMillionA);

    // Pieces of uneven sizes, then finish() starts afresh for the next hash.
    Sha256 hash;
    for (std::size_t at = 0, piece = 1; at < millionA.size(); at += piece, piece = piece * 3 + 1)
        hash.add(std::span(millionA).subspan(at, std::min(piece, millionA.size() - at)));
    EXPECT_EQ(hash.finish(), kMillionA);
    EXPECT_EQ(hash.finish(), kEmpty);
    hash.add(fixtures::text("ab"));
    hash.add(fixtures::text("c"));
    EXPECT_EQ(hash.finish(), kAbc);
}

TEST(Sha256, FilesOfEverySizeAndAStop) {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    // Empty, small, one read exactly, and several reads with a part left over.
    for (const std::size_t size :
         {std::size_t(0), std::size_t(3), std::size_t(1) << 20, (std::size_t(3) << 20) + 17}) {
        SCOPED_TRACE(size);
        Bytes b(size);
        for (std::size_t i = 0; i < size; ++i)
            b[i] = std::uint8_t(i * 7 + i / 4096);
        fixtures::writeFile(dir / "f", b);
        EXPECT_EQ(FileSha256(dir / "f"), reference(b));
    }
    EXPECT_EQ(FileSha256(dir / "missing"), std::nullopt);
    EXPECT_EQ(FileSha256(dir), std::nullopt);

    // The stop is asked before every read: a no at the second ends the hash there.
    int asked = 0;
    EXPECT_EQ(FileSha256(dir / "f", [&] { return ++asked < 2; }), std::nullopt);
    EXPECT_EQ(asked, 2);
}

}  // namespace

#include "sha256.h"

#include "regularfile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace pakscope::files {
namespace {

// The largest piece FileSha256 reads at once; smaller files get a buffer of their own size.
constexpr std::uint64_t kPieceBytes = std::uint64_t(1) << 20;
constexpr std::uint64_t kLeastPieceBytes = 4096;

// The digest fetched once: fetching it for every hash costs more than hashing a small file.
const EVP_MD* sha256Digest() {
    static EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return digest;
}

std::string lowerHex(const unsigned char* bytes, unsigned int count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(std::size_t(count) * 2, '0');
    for (unsigned int k = 0; k < count; ++k) {
        hex[2 * k] = kDigits[bytes[k] >> 4];
        hex[2 * k + 1] = kDigits[bytes[k] & 0x0F];
    }
    return hex;
}

}  // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    m_failed = m_context == nullptr || sha256Digest() == nullptr ||
               EVP_DigestInit_ex2(m_context, sha256Digest(), nullptr) != 1;
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_context);
}

void Sha256::add(std::span<const std::uint8_t> bytes) {
    if (!m_failed && !bytes.empty())
        m_failed = EVP_DigestUpdate(m_context, bytes.data(), bytes.size()) != 1;
}

std::optional<std::string> Sha256::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = !m_failed && EVP_DigestFinal_ex(m_context, digest, &length) == 1;
    m_failed = m_context == nullptr || sha256Digest() == nullptr ||
               EVP_DigestInit_ex2(m_context, sha256Digest(), nullptr) != 1;
    if (!done) return std::nullopt;
    return lowerHex(digest, length);
}

std::optional<std::string> Sha256Of(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (sha256Digest() == nullptr ||
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, sha256Digest(), nullptr) != 1)
        return std::nullopt;
    return lowerHex(digest, length);
}

std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                      const std::function<bool()>& keepGoing) {
    const RegularFile in(path);
    if (!in.ok()) return std::nullopt;
    // Left unfilled: every byte hashed was read first.
    const auto size =
        std::size_t(std::clamp<std::uint64_t>(in.size(), kLeastPieceBytes, kPieceBytes));
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
    const std::span<std::uint8_t> piece(buffer.get(), size);
    Sha256 hash;
    for (std::uint64_t at = 0;;) {
        if (keepGoing && !keepGoing()) return std::nullopt;
        const std::int64_t n = in.readAt(piece, at);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.add(piece.first(std::size_t(n)));
        at += std::uint64_t(n);
    }
    return hash.finish();
}

}  // namespace pakscope::files

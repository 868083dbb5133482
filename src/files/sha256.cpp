#include "sha256.h"

#include "regularfile.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <algorithm>
#include <memory>

namespace pakscope::files {
namespace {

// The largest piece FileSha256 reads at once; smaller files get a buffer of their own size.
constexpr std::uint64_t kPieceBytes = std::uint64_t(1) << 20;
constexpr std::uint64_t kLeastPieceBytes = 4096;

// The crypto library is opened on the first hash, not at start: most commands hash nothing,
// and loading and relocating it costs a short command a good part of its start-up.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's file name below is that of version 3");
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

struct Crypto {
    decltype(&EVP_MD_fetch) mdFetch = nullptr;
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_DigestInit_ex2) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
    // The digest fetched once: fetching it for every hash costs more than hashing a small file.
    EVP_MD* sha256 = nullptr;
};

template <typename F> bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The library's functions, or nullptr when it cannot be opened (then every hash fails).
const Crypto* crypto() {
    static const Crypto* const loaded = []() -> const Crypto* {
        void* library = dlopen(kCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static Crypto c;
        if (!resolve(library, "EVP_MD_fetch", c.mdFetch) ||
            !resolve(library, "EVP_MD_CTX_new", c.ctxNew) ||
            !resolve(library, "EVP_MD_CTX_free", c.ctxFree) ||
            !resolve(library, "EVP_DigestInit_ex2", c.init) ||
            !resolve(library, "EVP_DigestUpdate", c.update) ||
            !resolve(library, "EVP_DigestFinal_ex", c.final) ||
            !resolve(library, "EVP_Digest", c.digest))
            return nullptr;
        c.sha256 = c.mdFetch(nullptr, "SHA256", nullptr);
        return c.sha256 != nullptr ? &c : nullptr;
    }();
    return loaded;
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

Sha256::Sha256() {
    const Crypto* c = crypto();
    if (c != nullptr) m_context = c->ctxNew();
    m_failed = m_context == nullptr || c->init(m_context, c->sha256, nullptr) != 1;
}

Sha256::~Sha256() {
    if (m_context != nullptr) crypto()->ctxFree(m_context);
}

void Sha256::add(std::span<const std::uint8_t> bytes) {
    if (!m_failed && !bytes.empty())
        m_failed = crypto()->update(m_context, bytes.data(), bytes.size()) != 1;
}

std::optional<std::string> Sha256::finish() {
    if (m_context == nullptr) return std::nullopt;
    const Crypto* c = crypto();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool done = !m_failed && c->final(m_context, digest, &length) == 1;
    m_failed = c->init(m_context, c->sha256, nullptr) != 1;
    if (!done) return std::nullopt;
    return lowerHex(digest, length);
}

std::optional<std::string> Sha256Of(std::span<const std::uint8_t> bytes) {
    const Crypto* c = crypto();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (c == nullptr ||
        c->digest(bytes.data(), bytes.size(), digest, &length, c->sha256, nullptr) != 1)
        return std::nullopt;
    return lowerHex(digest, length);
}

std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                      const std::function<bool()>& keepGoing) {
    const RegularFile in(path);
    return FileSha256(in, keepGoing);
}

std::optional<std::string> FileSha256(const RegularFile& in,
                                      const std::function<bool()>& keepGoing) {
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

#pragma once
// SHA-256 as lower-case hex, on the crypto library's digest (which uses the processor's SHA
// instructions where it has them). Sha256 takes bytes a piece at a time; Sha256Of hashes one
// run of bytes; FileSha256 a whole file. Example:
//
//   files::Sha256 hash;
//   hash.add(first);
//   hash.add(second);
//   const std::optional<std::string> hex = hash.finish();  // "ba7816bf..." for "abc"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

struct evp_md_ctx_st;

namespace pakscope::files {

class RegularFile;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    // The hash of everything added since the start or the last finish(), which starts the hash
    // afresh; nullopt when the crypto library failed (out of memory).
    [[nodiscard]] std::optional<std::string> finish();

private:
    evp_md_ctx_st* m_context = nullptr;
    bool m_failed = false;
};

[[nodiscard]] std::optional<std::string> Sha256Of(std::span<const std::uint8_t> bytes);

// Reads the file in pieces (keepGoing asked before each); nullopt when it can't be read or was
// stopped.
[[nodiscard]] std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                                    const std::function<bool()>& keepGoing = {});
// The same through a file opened already: what is hashed is what that descriptor reads.
[[nodiscard]] std::optional<std::string> FileSha256(const RegularFile& in,
                                                    const std::function<bool()>& keepGoing = {});

}  // namespace pakscope::files

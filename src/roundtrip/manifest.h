#pragma once
// The manifest of an unpacked package, DIR/pakscope.json (UTF-8, keys in alphabetical order,
// pretty-printed):
//
//   version        1
//   header         HeaderSize, FileSize, InfoOffset as read; header_size_rule "index-8",
//                  "index-4" or "zero" (what pack writes: 240 + I - 8, 240 + I - 4, 0)
//   info           internal_name, software_name, internal_code, publisher, description (text),
//                  values (five integers), raw (the 224 block bytes as hex)
//   entries        in package order: name (name_hex when GBK does not convert it cleanly),
//                  file, extra, stored ("gzip" / "plain"), size, sha256 (content),
//                  stored_sha256 and, for gzip, stored_file (the stored bytes under .pakscope/);
//                  with --pictures, for ".bmp" entries: picture, picture_sha256, width

#include "package/format.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::roundtrip {

inline constexpr std::string_view kManifestName = "pakscope.json";
inline constexpr std::string_view kFilesFolder = "files";
inline constexpr std::string_view kStoredFolder = ".pakscope";
inline constexpr int kManifestVersion = 1;

// Asked between pieces of work; false stops the run.
using KeepGoing = std::function<bool()>;
// The error of a run that was stopped.
inline constexpr std::string_view kStopped = "stopped";

// The info block's texts: their key, block offset, field size and text limit in GBK bytes.
struct InfoText {
    const char* key;
    std::size_t offset;
    std::size_t bytes;
    std::size_t limit;
};
inline constexpr std::array<InfoText, 5> kInfoTexts = {{
    {"internal_name", info::kInternalName, info::kInternalNameBytes, 11},
    {"software_name", info::kSoftwareName, info::kSoftwareNameBytes, 23},
    {"internal_code", info::kInternalCode, info::kInternalCodeBytes, 16},
    {"publisher", info::kPublisherName, info::kPublisherNameBytes, 39},
    {"description", info::kDescription, info::kDescriptionBytes, 63},
}};

// A text field's bytes up to its first NUL.
[[nodiscard]] std::string InfoTextBytes(const PackageInfoBlock& block, const InfoText& field);
// A text field as the manifest shows it (UTF-8).
[[nodiscard]] std::string InfoTextShown(const PackageInfoBlock& block, const InfoText& field);
// OtherValues number k (0..4), signed.
[[nodiscard]] std::int32_t InfoValue(const PackageInfoBlock& block, std::size_t k);

// True when GBK bytes come back unchanged from their UTF-8 form.
[[nodiscard]] bool ConvertsCleanly(std::string_view gbk);

[[nodiscard]] std::string ToHex(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex);

// SHA-256 of a file's bytes in lower-case hex, read in pieces (keepGoing asked before each);
// nullopt when it can't be read or was stopped.
[[nodiscard]] std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                                    const KeepGoing& keepGoing = {});

}  // namespace pakscope::roundtrip

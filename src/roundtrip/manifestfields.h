#pragma once
// Reading the fields of a manifest (manifest.h). A reader that meets a fault writes it to
// `fault` (where: the entry and the field; then what is wrong) and returns nothing; its caller
// stops and passes the nothing on, so the first fault found is the one reported.

#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pakscope::roundtrip {

// Keeps `text` as the fault; nothing, for the reader to return.
std::nullopt_t Fail(std::string& fault, std::string text);

// "pakscope.json: <place>, field "<field>": ", the start of a fault's text.
[[nodiscard]] std::string Where(const std::string& place, const char* field);

// A field's value as an integer within [low, high]; `fallback` when the field is missing.
[[nodiscard]] std::optional<std::int64_t>
IntegerField(const QJsonObject& o, const char* field, const std::string& place, std::int64_t low,
             std::int64_t high, std::string& fault,
             std::optional<std::int64_t> fallback = std::nullopt);

// A text field; empty when it is missing and not required.
[[nodiscard]] std::optional<std::string> StringField(const QJsonObject& o, const char* field,
                                                     const std::string& place, std::string& fault,
                                                     bool required = true);

// A file named by the manifest: relative, without "..", and inside DIR once symbolic links are
// followed; its canonical path.
[[nodiscard]] std::optional<std::filesystem::path>
FileField(const std::filesystem::path& dir, const QJsonObject& o, const char* field,
          const std::string& place, std::string& fault);

// The same check of a name already taken from the manifest; NamedFileUnder with DIR's
// canonical path found once for many names (empty: DIR could not be found).
[[nodiscard]] std::optional<std::filesystem::path>
NamedFile(const std::filesystem::path& dir, const std::string& name, const char* field,
          const std::string& place, std::string& fault);
[[nodiscard]] std::optional<std::filesystem::path>
NamedFileUnder(const std::filesystem::path& root, const std::string& name, const char* field,
               const std::string& place, std::string& fault);

// The SHA-256 of a file the field named; the fault "stopped" when keepGoing said stop.
[[nodiscard]] std::optional<std::string> Sha256Field(const std::filesystem::path& path,
                                                     const std::string& place, const char* field,
                                                     std::string& fault,
                                                     const std::function<bool()>& keepGoing);

}  // namespace pakscope::roundtrip

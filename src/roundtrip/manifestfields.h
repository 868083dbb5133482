#pragma once
// Reading the fields of a manifest (manifest.h). A reader that meets a fault writes it to
// `fault` (where: the entry and the field; then what is wrong) and returns nothing; its caller
// stops and passes the nothing on, so the first fault found is the one reported.

#include "files/folderfiles.h"

#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

// A file the manifest names, opened: its path (for messages) and the open file, read only
// through its descriptor.
struct NamedFile {
    std::filesystem::path path;
    std::shared_ptr<const files::RegularFile> file;
};

// DIR as pack reads it: a name must be relative, without "..", and inside DIR once symbolic
// links are followed; the file is then opened below DIR without following any link
// (files/folderfiles.h), so a name that became a link after the check is refused, not followed.
class ManifestFolder {
public:
    explicit ManifestFolder(const std::filesystem::path& dir);

    // The file a field names; the fault names the entry and the field.
    [[nodiscard]] std::optional<NamedFile> field(const QJsonObject& o, const char* field,
                                                 const std::string& place,
                                                 std::string& fault) const;
    // The same for a name already taken from the manifest; may be called from several threads.
    [[nodiscard]] std::optional<NamedFile> open(const std::string& name, const char* field,
                                                const std::string& place, std::string& fault) const;

private:
    std::filesystem::path m_root;  // DIR's canonical path; empty when it cannot be found
    files::FolderFiles m_folder;
};

// The SHA-256 of a file the field named, read through its descriptor; the fault "stopped" when
// keepGoing said stop.
[[nodiscard]] std::optional<std::string> Sha256Field(const NamedFile& named,
                                                     const std::string& place, const char* field,
                                                     std::string& fault,
                                                     const std::function<bool()>& keepGoing);

}  // namespace pakscope::roundtrip

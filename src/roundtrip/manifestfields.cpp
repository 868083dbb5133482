#include "manifestfields.h"

#include "files/sha256.h"
#include "manifest.h"

#include <algorithm>
#include <cmath>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;

std::nullopt_t Fail(std::string& fault, std::string text) {
    fault = std::move(text);
    return std::nullopt;
}

std::string Where(const std::string& place, const char* field) {
    return std::string(kManifestName) + ": " + place + ", field \"" + field + "\": ";
}

std::optional<std::int64_t> IntegerField(const QJsonObject& o, const char* field,
                                         const std::string& place, std::int64_t low,
                                         std::int64_t high, std::string& fault,
                                         std::optional<std::int64_t> fallback) {
    const QJsonValue v = o.value(field);
    if (v.isUndefined() && fallback) return *fallback;
    if (v.isUndefined()) return Fail(fault, Where(place, field) + "missing");
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || std::isnan(d) || d != std::floor(d))
        return Fail(fault, Where(place, field) + "not an integer");
    if (d < double(low) || d > double(high))
        return Fail(fault, Where(place, field) + "out of range (" + std::to_string(low) + " to " +
                               std::to_string(high) + ")");
    return std::int64_t(d);
}

std::optional<std::string> StringField(const QJsonObject& o, const char* field,
                                       const std::string& place, std::string& fault,
                                       bool required) {
    const QJsonValue v = o.value(field);
    if (v.isUndefined() && !required) return std::string();
    if (v.isUndefined()) return Fail(fault, Where(place, field) + "missing");
    if (!v.isString()) return Fail(fault, Where(place, field) + "not a text");
    return v.toString().toStdString();
}

std::optional<fs::path> FileField(const fs::path& dir, const QJsonObject& o, const char* field,
                                  const std::string& place, std::string& fault) {
    const auto name = StringField(o, field, place, fault);
    if (!name) return std::nullopt;
    return NamedFile(dir, *name, field, place, fault);
}

std::optional<fs::path> NamedFile(const fs::path& dir, const std::string& name, const char* field,
                                  const std::string& place, std::string& fault) {
    std::error_code ec;
    return NamedFileUnder(fs::canonical(dir, ec), name, field, place, fault);
}

std::optional<fs::path> NamedFileUnder(const fs::path& root, const std::string& name,
                                       const char* field, const std::string& place,
                                       std::string& fault) {
    const fs::path rel(name);
    if (name.empty() || rel.is_absolute())
        return Fail(fault,
                    Where(place, field) + "\"" + name + "\" is not a path inside the folder");
    for (const fs::path& part : rel)
        if (part == "..")
            return Fail(fault, Where(place, field) + "\"" + name + "\" leaves the folder");
    std::error_code ec;
    const fs::path full = root.empty() ? fs::path() : fs::canonical(root / rel, ec);
    if (root.empty() || ec) return Fail(fault, Where(place, field) + "no file " + name);
    const auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end())
        return Fail(fault, Where(place, field) + "\"" + name + "\" leads out of the folder");
    if (!fs::is_regular_file(full, ec))
        return Fail(fault, Where(place, field) + name + " is no file");
    return full;
}

std::optional<std::string> Sha256Field(const fs::path& path, const std::string& place,
                                       const char* field, std::string& fault,
                                       const std::function<bool()>& keepGoing) {
    auto sha = files::FileSha256(path, keepGoing);
    if (!sha && keepGoing && !keepGoing()) return Fail(fault, std::string(kStopped));
    if (!sha) return Fail(fault, Where(place, field) + "cannot read " + path.string());
    return sha;
}

}  // namespace pakscope::roundtrip

/*
 * Reads single fields of a manifest and opens the files they name. A value is checked for
 * presence, type and range, and a fault is kept as text that begins with its place and field. A
 * file name is checked as text, then opened below the folder; if a link stands in the way, the
 * path is resolved, tested against the canonical root and opened again by its resolved name.
 * Hashing then works on the open file, not on the name.
 */
#include "manifestfields.h"

#include "files/sha256.h"
#include "manifest.h"
#include "pack.h"

#include <algorithm>
#include <cmath>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

std::function<void(const std::string&)>& betweenCheckAndOpen() {
    // One hook for the whole process, empty until set. ManifestFolder::open reads it without a
    // lock and may run on several threads, so set it while no pack is running.
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetPackFilesHook(std::function<void(const std::string& name)> hook) {
    betweenCheckAndOpen() = std::move(hook);
}

// nullopt_t converts to an optional of any type, so readers with different results can leave
// through a single return statement.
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
    // A JSON null or a text is present but no number, so it is a fault and does not take the
    // fallback; 3.0 passes, 3.5 does not.
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || std::isnan(d) || d != std::floor(d))
        return Fail(fault, Where(place, field) + "not an integer");
    // Must come before the cast below: converting a double outside the int64 range is undefined.
    if (d < double(low) || d > double(high))
        return Fail(fault, Where(place, field) + "out of range (" + std::to_string(low) + " to " +
                               std::to_string(high) + ")");
    return std::int64_t(d);
}

std::optional<std::string> StringField(const QJsonObject& o, const char* field,
                                       const std::string& place, std::string& fault,
                                       bool required) {
    const QJsonValue v = o.value(field);
    // A missing optional text looks the same as an empty one; callers that need the difference ask
    // contains() first.
    if (v.isUndefined() && !required) return std::string();
    if (v.isUndefined()) return Fail(fault, Where(place, field) + "missing");
    if (!v.isString()) return Fail(fault, Where(place, field) + "not a text");
    return v.toString().toStdString();
}

ManifestFolder::ManifestFolder(const fs::path& dir) : m_folder(dir) {
    std::error_code ec;
    m_root = fs::canonical(dir, ec);
}

std::optional<NamedFile> ManifestFolder::field(const QJsonObject& o, const char* field,
                                               const std::string& place, std::string& fault) const {
    const auto name = StringField(o, field, place, fault);
    if (!name) return std::nullopt;
    return open(*name, field, place, fault);
}

std::optional<NamedFile> ManifestFolder::open(const std::string& name, const char* field,
                                              const std::string& place, std::string& fault) const {
    const fs::path rel(name);
    if (name.empty() || rel.is_absolute())
        return Fail(fault,
                    Where(place, field) + "\"" + name + "\" is not a path inside the folder");
    // A ".." part is refused even in "files/../a", which would stay inside; "a..b" is a single
    // ordinary part and passes.
    for (const fs::path& part : rel)
        if (part == "..")
            return Fail(fault, Where(place, field) + "\"" + name + "\" leaves the folder");
    if (m_root.empty() || !m_folder.ok())
        return Fail(fault, Where(place, field) + "no file " + name);
    if (const auto& hook = betweenCheckAndOpen()) hook(name);
    using Refusal = files::FolderFiles::Refusal;
    // Most names hold no link: opened as they stand below DIR's descriptor, no link followed.
    files::FolderFiles::Opened opened = m_folder.open(rel);
    fs::path full = (m_root / rel).lexically_normal();
    if (opened.refusal == Refusal::Link) {
        // A link on the way is taken when it stays inside DIR: the file it leads to is opened
        // by its link-free name, so a link put in its place since is refused as leading out.
        std::error_code ec;
        full = fs::canonical(m_root / rel, ec);
        if (ec) return Fail(fault, Where(place, field) + "no file " + name);
        // Compared part by part, not as text: with root /data/pkg, /data/pkg/files/a matches the
        // full root and leaves f at files, while /data/pkg2/a differs at pkg2 and is refused
        // although its text begins alike.
        const auto [r, f] = std::mismatch(m_root.begin(), m_root.end(), full.begin(), full.end());
        if (r != m_root.end())
            return Fail(fault, Where(place, field) + "\"" + name + "\" leads out of the folder");
        fs::path inside;
        for (auto part = f; part != full.end(); ++part)
            inside /= *part;
        opened = m_folder.open(inside);
    }
    switch (opened.refusal) {
    case Refusal::None:
        return NamedFile{full, opened.file};
    case Refusal::Link:
    case Refusal::OtherDevice:
        return Fail(fault, Where(place, field) + "\"" + name + "\" leads out of the folder");
    case Refusal::NotRegular:
        return Fail(fault, Where(place, field) + name + " is no file");
    case Refusal::Missing:
        return Fail(fault, Where(place, field) + "no file " + name);
    case Refusal::CannotOpen:
        break;
    }
    return Fail(fault, Where(place, field) + "cannot read " + full.string());
}

std::optional<std::string> Sha256Field(const NamedFile& named, const std::string& place,
                                       const char* field, std::string& fault,
                                       const std::function<bool()>& keepGoing) {
    auto sha = files::FileSha256(*named.file, keepGoing);
    // No hash can mean a stop or a failed read, so keepGoing is asked again and must go on saying
    // false once it has. The fault is the bare kStopped, without place or field, because Pack
    // compares the error with it.
    if (!sha && keepGoing && !keepGoing()) return Fail(fault, std::string(kStopped));
    if (!sha) return Fail(fault, Where(place, field) + "cannot read " + named.path.string());
    return sha;
}

}  // namespace pakscope::roundtrip

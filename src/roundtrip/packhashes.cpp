/*
 * Fills a table of SHA-256 hashes keyed by file identity, then answers lookups from it. fill
 * copies the names out of the JSON, lets each worker write only to its own entry's slot, and
 * merges the slots into m_known on the calling thread after the workers are done. of reads m_known
 * without a lock, so it must not run while fill does.
 */
#include "packhashes.h"

#include "files/sha256.h"
#include "manifestfields.h"
#include "sharedstop.h"
#include "work/parallelfor.h"

#include <QJsonObject>

#include <atomic>
#include <utility>
#include <vector>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

// The names an entry gives, taken from the manifest on the calling thread so that the workers
// touch no JSON; empty where the field is missing or no text.
struct NamedFiles {
    std::string file, recorded, picture, storedFile;
    bool gzip = false;
};

std::string textOf(const QJsonObject& o, const char* field) {
    const QJsonValue v = o.value(field);
    return v.isString() ? v.toString().toStdString() : std::string();
}

std::vector<NamedFiles> namedFiles(const QJsonArray& entries) {
    std::vector<NamedFiles> out(std::size_t(entries.size()));
    for (qsizetype k = 0; k < entries.size(); ++k) {
        // An element that is no object becomes an empty one here, so its names stay empty and
        // nothing is hashed for it.
        const QJsonObject o = entries[k].toObject();
        NamedFiles& n = out[std::size_t(k)];
        n.file = textOf(o, "file");
        n.recorded = textOf(o, "sha256");
        n.picture = textOf(o, "picture");
        n.storedFile = textOf(o, "stored_file");
        n.gzip = textOf(o, "stored") == "gzip";
    }
    return out;
}

}  // namespace

bool PackHashes::fill(const ManifestFolder& folder, const QJsonArray& entries,
                      const KeepGoing& keepGoing, unsigned threads) {
    const std::vector<NamedFiles> named = namedFiles(entries);
    // Per entry: the hashes of the files read.
    std::vector<std::vector<std::pair<Identity, std::string>>> hashed(named.size());
    SharedStop stop(keepGoing);
    const KeepGoing goOn = [&stop] { return stop.goOn(); };
    std::atomic<bool> missed{false};
    const auto hashEntry = [&](std::size_t k) {
        const NamedFiles& n = named[k];
        const auto hash = [&](const std::string& name,
                              const char* field) -> std::optional<std::string> {
            std::string ignored;
            if (name.empty()) return std::nullopt;
            const auto file = folder.open(name, field, "", ignored);
            if (!file) return std::nullopt;
            auto sha = files::FileSha256(*file->file, goOn);
            if (!sha) {
                // An empty result may mean a stop or a failed read; the flag lets fill ask which
                // once the workers are done.
                missed = true;
                return std::nullopt;
            }
            hashed[k].emplace_back(identityOf(*file->file), *sha);
            return sha;
        };
        const auto fileSha = n.recorded.empty() ? std::nullopt : hash(n.file, "file");
        if (!n.picture.empty()) (void)hash(n.picture, "picture");
        // An empty fileSha equals no string, so a gzip entry without a recorded hash, or whose
        // file could not be read, leaves its stored file unhashed.
        if (n.gzip && fileSha == n.recorded) (void)hash(n.storedFile, "stored_file");
    };
    work::ParallelFor(named.size(), {threads, [&stop] { return stop.stopped(); }}, hashEntry);
    if (missed && keepGoing && !keepGoing()) return false;
    // Entries naming the same file share one key, and the later hash replaces the earlier.
    for (auto& pairs : hashed)
        for (auto& [identity, sha] : pairs)
            m_known.insert_or_assign(identity, std::move(sha));
    return true;
}

std::optional<std::string> PackHashes::of(const NamedFile& named, const std::string& place,
                                          const char* field, std::string& fault,
                                          const KeepGoing& keepGoing) const {
    // The size is part of the key, so a file that has grown or shrunk since the pass misses and is
    // read again.
    if (const auto it = m_known.find(identityOf(*named.file)); it != m_known.end())
        return it->second;
    return Sha256Field(named, place, field, fault, keepGoing);
}

}  // namespace pakscope::roundtrip

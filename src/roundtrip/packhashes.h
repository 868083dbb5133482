#pragma once
// The SHA-256 of the files a manifest's entries name, worked out on worker threads before pack
// reads the entries one by one (pack.cpp), which then takes each hash from here instead of
// reading the file again. This pass tells no faults: a name it cannot follow or a file it
// cannot read is left to the reading of its entry, which reports it in its turn.

#include "manifest.h"
#include "manifestfields.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace pakscope::roundtrip {

class PackHashes {
public:
    // Hashes, for every entry, its file when a hash is recorded for it, its picture, and the
    // stored file of a gzip entry whose file is as recorded, on up to `threads` workers (0: one
    // per core). keepGoing is asked by one worker at a time between pieces; when a file could
    // not be hashed it is asked once more, as Sha256Field does, and false means it said stop.
    // The files are closed again: their hashes are kept by file (device and inode).
    [[nodiscard]] bool fill(const ManifestFolder& folder, const QJsonArray& entries,
                            const KeepGoing& keepGoing, unsigned threads = 0);

    // The hash of a file the field named, from the pass above when it is the same file, else
    // read now through its descriptor by Sha256Field (manifestfields.h) with its faults.
    [[nodiscard]] std::optional<std::string> of(const NamedFile& named, const std::string& place,
                                                const char* field, std::string& fault,
                                                const KeepGoing& keepGoing) const;

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        std::uint64_t size;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& i) const {
            return std::hash<std::uint64_t>()(std::uint64_t(i.inode) * 31 +
                                              std::uint64_t(i.device));
        }
    };
    static Identity identityOf(const files::RegularFile& f) {
        return {f.device(), f.inode(), f.size()};
    }
    std::unordered_map<Identity, std::string, IdentityHash> m_known;  // lower-case hex
};

}  // namespace pakscope::roundtrip

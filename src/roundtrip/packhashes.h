#pragma once
// The SHA-256 of the files a manifest's entries name, worked out on worker threads before pack
// reads the entries one by one (pack.cpp), which then takes each hash from here instead of
// reading the file again. This pass tells no faults: a name it cannot follow or a file it
// cannot read is left to the reading of its entry, which reports it in its turn.

#include "manifest.h"

#include <QJsonArray>
#include <QJsonObject>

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
    [[nodiscard]] bool fill(const std::filesystem::path& dir, const QJsonArray& entries,
                            const KeepGoing& keepGoing, unsigned threads = 0);

    // The file a field names, as FileField (manifestfields.h) finds it: from the pass above
    // when it followed that name, else found now, with its faults.
    [[nodiscard]] std::optional<std::filesystem::path> file(const std::filesystem::path& dir,
                                                            const QJsonObject& o, const char* field,
                                                            const std::string& place,
                                                            std::string& fault) const;

    // The hash of a file the field named, from the pass above or, when it has none, read now
    // by Sha256Field (manifestfields.h) with its faults.
    [[nodiscard]] std::optional<std::string> of(const std::filesystem::path& path,
                                                const std::string& place, const char* field,
                                                std::string& fault,
                                                const KeepGoing& keepGoing) const;

private:
    std::unordered_map<std::string, std::filesystem::path> m_files;  // name: canonical path
    std::unordered_map<std::string, std::string> m_known;  // canonical path: lower-case hex
};

}  // namespace pakscope::roundtrip

// Entries that are GBK text written again as UTF-8 files (unpack --text). The text rule and the
// conversion live in text/gbktext.h, which pack converts back with.
#include "unpackparts.h"

#include "files/sha256.h"
#include "text/gbktext.h"

#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pakscope::roundtrip {
namespace {

// Larger entries stay bytes: the test and the conversion hold the whole entry.
constexpr std::uint64_t kMostTextBytes = std::uint64_t(16) << 20;

}  // namespace

bool WriteTexts(const std::vector<RawEntry>& entries, const EntryFileNames& names,
                UnpackFolder& folder, QJsonArray& jsonEntries, const KeepGoing& keepGoing,
                std::string& error, bool& stopped) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (IsPictureName(entries[k].name)) continue;  // its file stays the pixel words
        if (keepGoing && !keepGoing()) {
            stopped = true;
            return false;
        }
        const std::string who = EntryLabel(k, entries[k].name);
        QJsonObject j = jsonEntries[qsizetype(k)].toObject();
        const auto size = std::uint64_t(j["size"].toInteger());
        if (size == 0 || size > kMostTextBytes) continue;
        // The entry's file as the run wrote it (decompressed for gzip entries).
        std::vector<std::uint8_t> bytes(std::size_t(size), 0);
        {
            const files::Fd made = folder.openMade(Place::Files, names[k]);
            if (!made.ok() || files::ReadAt(made.get(), bytes, 0) != std::int64_t(size)) {
                error = who + ": cannot read it back";
                return false;
            }
        }
        const std::optional<std::string> utf8 = text::GbkTextAsUtf8(bytes);
        if (!utf8) continue;
        const auto utf8Bytes =
            std::span(reinterpret_cast<const std::uint8_t*>(utf8->data()), utf8->size());
        if (!std::equal(utf8Bytes.begin(), utf8Bytes.end(), bytes.begin(), bytes.end())) {
            folder.remove(Place::Files, names[k]);
            files::Fd out = folder.create(Place::Files, names[k]);
            if (!out.ok() || !files::WriteAll(out.get(), utf8Bytes) || !out.close()) {
                error = who + ": cannot write " + folder.pathOf(Place::Files, names[k]).string() +
                        ": " + std::strerror(errno);
                return false;
            }
        }
        // size and sha256 describe the file as written, which is what pack compares;
        // stored_sha256 stays that of the GBK bytes the package stores.
        const std::string_view gbk = text::EncodingName(text::Encoding::Gbk);
        j["encoding"] = QString::fromLatin1(gbk.data(), qsizetype(gbk.size()));
        j["size"] = qint64(utf8->size());
        const std::optional<std::string> sha = files::Sha256Of(utf8Bytes);
        if (!sha) {
            error = who + ": cannot compute its SHA-256";
            return false;
        }
        j["sha256"] = QString::fromStdString(*sha);
        jsonEntries[qsizetype(k)] = j;
    }
    return true;
}

}  // namespace pakscope::roundtrip

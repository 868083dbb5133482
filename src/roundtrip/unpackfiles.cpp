// The entries written as files: decompressed where they are gzip data, their stored bytes kept
// beside them, and ".bmp" entries also as PNG pictures.
#include "unpackparts.h"

#include "channelorder.h"
#include "gzipbridge/engine.h"
#include "manifest.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "text/hex.h"
#include "viewer/picture.h"
#include "viewer/png.h"
#include "viewer/widthchoice.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pakscope::roundtrip {
namespace {

// Pictures larger than this are not converted (a PNG of them would be of no use anyway).
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(64) << 20;

QString qs(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// One new file of the run taking bytes; the first failure's errno is kept.
class NewFile {
public:
    NewFile(UnpackFolder& folder, Place place, const std::string& name)
        : m_fd(folder.create(place, name)) {
        if (!m_fd.ok()) m_error = errno;
    }
    bool write(std::span<const std::uint8_t> bytes) {
        if (m_error == 0 && !files::WriteAll(m_fd.get(), bytes)) m_error = errno;
        return m_error == 0;
    }
    // Closes the file; false when a write was lost.
    bool close() {
        if (m_error == 0 && !m_fd.close()) m_error = errno;
        return m_error == 0;
    }
    [[nodiscard]] int error() const { return m_error; }

private:
    files::Fd m_fd;
    int m_error = 0;
};

enum class Copy { Done, NotGzip, ReadFailed, WriteFailed, Stopped };

// Copies a range of the package to a file a piece at a time, hashing what passes.
Copy copyRange(const files::RegularFile& in, std::uint64_t offset, std::uint64_t length,
               NewFile& out, QCryptographicHash& hash, const KeepGoing& keepGoing) {
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(length, 1 << 20)));
    while (length > 0) {
        if (keepGoing && !keepGoing()) return Copy::Stopped;
        const auto piece = std::size_t(std::min<std::uint64_t>(length, buffer.size()));
        if (in.readAt(std::span(buffer).first(piece), offset) != std::int64_t(piece))
            return Copy::ReadFailed;
        hash.addData(QByteArrayView(buffer.data(), qsizetype(piece)));
        if (!out.write(std::span(buffer).first(piece))) return Copy::WriteFailed;
        offset += piece;
        length -= piece;
    }
    return out.close() ? Copy::Done : Copy::WriteFailed;
}

// Decompresses a range into a file, hashing the output. The stop is asked before every piece
// read and every piece written, so a small stream that inflates to gigabytes stops too.
Copy gunzipRange(const files::RegularFile& in, std::uint64_t offset, std::uint64_t length,
                 NewFile& out, QCryptographicHash& hash, std::uint64_t& size,
                 const KeepGoing& keepGoing) {
    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    size = 0;
    bool stopped = false;
    const auto goOn = [&] {
        stopped = stopped || (keepGoing && !keepGoing());
        return !stopped;
    };
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        if (!goOn()) return -1;
        const auto want = std::size_t(std::min<std::uint64_t>(buffer.size(), end - at));
        const std::int64_t n = in.readAt(buffer.first(want), at);
        if (n > 0) at += std::uint64_t(n);
        return n;
    };
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        if (!goOn()) return false;
        hash.addData(QByteArrayView(piece.data(), qsizetype(piece.size())));
        size += piece.size();
        return out.write(piece);
    };
    const StreamResult r = GunzipStream(reader, writer);
    if (stopped) return Copy::Stopped;
    if (out.error() != 0) return Copy::WriteFailed;
    if (!r.ok()) return Copy::NotGzip;
    return out.close() ? Copy::Done : Copy::WriteFailed;
}

// The longest file name Linux file systems take, in bytes.
constexpr std::size_t kMostNameBytes = 255;

}  // namespace

bool IsPictureName(const std::string& gbkName) {
    return gbkName.find(".bmp") != std::string::npos;
}

EntryFileNames::EntryFileNames(const std::vector<RawEntry>& entries) : m_names(entries.size()) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // A name longer on disk than a file name may be (UTF-8 takes more bytes than GBK)
        // gets a safe name too; the manifest keeps the real one.
        const auto plain = text::GbkFileName(entries[k].name);
        std::string name = plain && text::ConvertsCleanly(entries[k].name) &&
                                   plain->size() <= kMostNameBytes && !m_used.count(*plain)
                               ? *plain
                               : safeName(k, "");
        m_used.insert(name);
        m_names[k] = name;
    }
}

std::string EntryFileNames::safeName(std::size_t k, const std::string& suffix) const {
    char base[32];
    std::snprintf(base, sizeof base, "_entry_%04zu", k + 1);
    std::string name = base + suffix;
    for (int n = 2; m_used.count(name); ++n)
        name = base + ("-" + std::to_string(n)) + suffix;
    return name;
}

std::string EntryFileNames::pictureName(std::size_t k) {
    std::string png = m_names[k] + ".png";
    if (png.size() > kMostNameBytes || m_used.count(png)) png = safeName(k, ".png");
    m_used.insert(png);
    return png;
}

std::optional<QJsonArray> WriteEntries(const files::RegularFile& in,
                                       const std::vector<RawEntry>& entries,
                                       const EntryFileNames& names, UnpackFolder& folder,
                                       const KeepGoing& keepGoing, std::string& error,
                                       bool& stopped) {
    QJsonArray jsonEntries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& e = entries[k];
        const std::string who = EntryLabel(k, e.name);
        QJsonObject j;
        j["name"] = qs(text::GbkToUtf8(e.name));
        if (!text::ConvertsCleanly(e.name))
            j["name_hex"] = qs(text::ToHex(
                std::span(reinterpret_cast<const std::uint8_t*>(e.name.data()), e.name.size())));
        j["file"] = qs(std::string(kFilesFolder) + "/" + names[k]);
        j["extra"] = qint64(e.Extra);

        // The stored bytes first: gzip data that decompresses whole is kept both ways.
        char storedName[32];
        std::snprintf(storedName, sizeof storedName, "%04zu.gz", k + 1);
        QCryptographicHash storedHash(QCryptographicHash::Sha256);
        QCryptographicHash contentHash(QCryptographicHash::Sha256);
        std::array<std::uint8_t, 2> magic{};
        const std::int64_t got =
            in.readAt(std::span(magic).first(std::min<std::size_t>(2, e.Length)), e.Offset);
        std::uint64_t size = e.Length;
        bool gzip = false;
        // A failed write or a stop ends the run; gzip data that does not decompress is kept
        // as it is stored.
        const auto ended = [&](Copy c, Place place, const std::string& name, int writeError) {
            if (c == Copy::Stopped) stopped = true;
            if (c == Copy::ReadFailed) error = who + ": cannot read it from the package";
            if (c == Copy::WriteFailed)
                error = who + ": cannot write " + folder.pathOf(place, name).string() + ": " +
                        std::strerror(writeError);
            return c == Copy::Stopped || c == Copy::ReadFailed || c == Copy::WriteFailed;
        };
        if (got == 2 && LooksLikeGzip(magic)) {
            NewFile stored(folder, Place::Stored, storedName);
            Copy c = copyRange(in, e.Offset, e.Length, stored, storedHash, keepGoing);
            if (ended(c, Place::Stored, storedName, stored.error())) return std::nullopt;
            NewFile content(folder, Place::Files, names[k]);
            c = gunzipRange(in, e.Offset, e.Length, content, contentHash, size, keepGoing);
            if (ended(c, Place::Files, names[k], content.error())) return std::nullopt;
            gzip = c == Copy::Done;
            if (!gzip) {
                folder.remove(Place::Stored, storedName);
                folder.remove(Place::Files, names[k]);
                storedHash.reset();
                contentHash.reset();
                size = e.Length;
            }
        }
        if (!gzip) {
            NewFile content(folder, Place::Files, names[k]);
            const Copy c = copyRange(in, e.Offset, e.Length, content, contentHash, keepGoing);
            if (ended(c, Place::Files, names[k], content.error())) return std::nullopt;
        }
        const std::string contentSha = contentHash.result().toHex().toStdString();
        j["stored"] = gzip ? "gzip" : "plain";
        j["size"] = qint64(size);
        j["sha256"] = qs(contentSha);
        j["stored_sha256"] = qs(gzip ? storedHash.result().toHex().toStdString() : contentSha);
        if (gzip) j["stored_file"] = qs(std::string(kStoredFolder) + "/" + storedName);
        jsonEntries.append(j);
    }
    return jsonEntries;
}

bool WritePictures(const std::vector<RawEntry>& entries, EntryFileNames& names,
                   UnpackFolder& folder, QJsonArray& jsonEntries,
                   std::vector<std::string>& warnings, const UnpackOptions& options,
                   std::string& error, bool& stopped) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!IsPictureName(entries[k].name)) continue;
        if (options.keepGoing && !options.keepGoing()) {
            stopped = true;
            return false;
        }
        const std::string who = EntryLabel(k, entries[k].name);
        QJsonObject j = jsonEntries[qsizetype(k)].toObject();
        const std::uint64_t size = std::uint64_t(j["size"].toInteger());
        if (size > kMaxPictureBytes) {
            warnings.push_back(who + ": too large to write as a picture");
            continue;
        }
        // The entry's file as the run wrote it, read back through the folder held open.
        const files::Fd raw = folder.openMade(Place::Files, names[k]);
        std::vector<std::uint8_t> bytes(std::size_t(size), 0);
        if (!raw.ok() || files::ReadAt(raw.get(), bytes, 0) != std::int64_t(size)) {
            error = who + ": cannot read it back";
            return false;
        }
        const std::int32_t width = viewer::ChooseBitmapWidth(bytes, true).width;
        const std::optional<viewer::Picture> picture =
            viewer::PixelsToPicture(bytes, width, options.order);
        if (!picture) {
            warnings.push_back(who + ": cannot be shown as a picture");
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> pngBytes = viewer::WritePng(*picture);
        if (!pngBytes) {
            error = who + ": cannot make its picture";
            return false;
        }
        const QByteArrayView png(pngBytes->data(), qsizetype(pngBytes->size()));
        const std::string pngName = names.pictureName(k);
        NewFile out(folder, Place::Files, pngName);
        if (!out.write(*pngBytes) || !out.close()) {
            error = who + ": cannot write " + folder.pathOf(Place::Files, pngName).string() + ": " +
                    std::strerror(out.error());
            return false;
        }
        j["picture"] = qs(std::string(kFilesFolder) + "/" + pngName);
        j["picture_sha256"] =
            qs(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString());
        j["width"] = width;
        j["order"] = qs(std::string(ChannelOrderWord(options.order)));
        jsonEntries[qsizetype(k)] = j;
    }
    return true;
}

}  // namespace pakscope::roundtrip

// The entries written as files: decompressed where they are gzip data, their stored bytes kept
// beside them, and ".bmp" entries also as PNG pictures.
#include "unpackparts.h"

#include "gzipbridge/engine.h"
#include "manifest.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "viewer/picture.h"
#include "viewer/width.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

// Pictures larger than this are not converted (a PNG of them would be of no use anyway).
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(64) << 20;

// Keeps `text` as the error; nothing, for the writer to return.
std::nullopt_t fail(std::string& error, std::string text) {
    error = std::move(text);
    return std::nullopt;
}

QString qs(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString qpath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// Copies a range of the package to a file, hashing what passes; false on a read or write error.
bool copyRange(const files::RegularFile& in, std::uint64_t offset, std::uint64_t length,
               const fs::path& to, QCryptographicHash& hash) {
    QFile out(qpath(to));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(length, 1 << 20)));
    while (length > 0) {
        const auto piece = std::size_t(std::min<std::uint64_t>(length, buffer.size()));
        if (in.readAt(std::span(buffer).first(piece), offset) != std::int64_t(piece)) return false;
        hash.addData(QByteArrayView(buffer.data(), qsizetype(piece)));
        if (out.write(reinterpret_cast<const char*>(buffer.data()), qint64(piece)) != qint64(piece))
            return false;
        offset += piece;
        length -= piece;
    }
    return out.flush();
}

// Decompresses a range into a file, hashing the output; the stream's result.
StreamResult gunzipRange(const files::RegularFile& in, std::uint64_t offset, std::uint64_t length,
                         const fs::path& to, QCryptographicHash& hash, std::uint64_t& size) {
    QFile out(qpath(to));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    size = 0;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        const auto want = std::size_t(std::min<std::uint64_t>(buffer.size(), end - at));
        const std::int64_t n = in.readAt(buffer.first(want), at);
        if (n > 0) at += std::uint64_t(n);
        return n;
    };
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        hash.addData(QByteArrayView(piece.data(), qsizetype(piece.size())));
        size += piece.size();
        return out.write(reinterpret_cast<const char*>(piece.data()), qint64(piece.size())) ==
               qint64(piece.size());
    };
    StreamResult r = GunzipStream(reader, writer);
    if (!out.flush()) r.status = StreamStatus::Stopped;
    return r;
}

// The longest file name Linux file systems take, in bytes.
constexpr std::size_t kMostNameBytes = 255;

}  // namespace

EntryFileNames::EntryFileNames(const std::vector<RawEntry>& entries) : m_names(entries.size()) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // A name longer on disk than a file name may be (UTF-8 takes more bytes than GBK)
        // gets a safe name too; the manifest keeps the real one.
        const auto plain = text::GbkFileName(entries[k].name);
        std::string name = plain && ConvertsCleanly(entries[k].name) &&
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
                                       const EntryFileNames& names, const fs::path& dir,
                                       std::string& error) {
    const fs::path storedDir = dir / kStoredFolder;
    std::error_code ec;
    QJsonArray jsonEntries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& e = entries[k];
        const std::string who = EntryLabel(k, e.name);
        QJsonObject j;
        j["name"] = qs(text::GbkToUtf8(e.name));
        if (!ConvertsCleanly(e.name))
            j["name_hex"] = qs(ToHex(
                std::span(reinterpret_cast<const std::uint8_t*>(e.name.data()), e.name.size())));
        const std::string file = std::string(kFilesFolder) + "/" + names[k];
        j["file"] = qs(file);
        j["extra"] = qint64(e.Extra);

        // The stored bytes first: gzip data that decompresses whole is kept both ways.
        char storedName[32];
        std::snprintf(storedName, sizeof storedName, "%04zu.gz", k + 1);
        const fs::path storedPath = storedDir / storedName;
        QCryptographicHash storedHash(QCryptographicHash::Sha256);
        bool gzip = false;
        std::array<std::uint8_t, 2> magic{};
        const std::int64_t got =
            in.readAt(std::span(magic).first(std::min<std::size_t>(2, e.Length)), e.Offset);
        QCryptographicHash contentHash(QCryptographicHash::Sha256);
        std::uint64_t size = e.Length;
        if (got == 2 && LooksLikeGzip(magic)) {
            if (!copyRange(in, e.Offset, e.Length, storedPath, storedHash))
                return fail(error, who + ": cannot write " + storedPath.string());
            gzip = gunzipRange(in, e.Offset, e.Length, dir / file, contentHash, size).ok();
            if (!gzip) {
                fs::remove(storedPath, ec);
                storedHash.reset();
                contentHash.reset();
                size = e.Length;
            }
        }
        if (!gzip) {
            if (!copyRange(in, e.Offset, e.Length, dir / file, contentHash))
                return fail(error, who + ": cannot write " + (dir / file).string());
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

bool WritePictures(const std::vector<RawEntry>& entries, EntryFileNames& names, const fs::path& dir,
                   QJsonArray& jsonEntries, std::vector<std::string>& warnings,
                   std::string& error) {
    const fs::path filesDir = dir / kFilesFolder;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].name.find(".bmp") == std::string::npos) continue;
        const std::string who = EntryLabel(k, entries[k].name);
        QJsonObject j = jsonEntries[qsizetype(k)].toObject();
        const std::uint64_t size = std::uint64_t(j["size"].toInteger());
        if (size > kMaxPictureBytes) {
            warnings.push_back(who + ": too large to write as a picture");
            continue;
        }
        QFile raw(qpath(dir / j["file"].toString().toStdString()));
        if (!raw.open(QIODevice::ReadOnly)) {
            error = who + ": cannot read it back";
            return false;
        }
        const QByteArray bytes = raw.readAll();
        const std::int32_t width = viewer::GuessBitmapWidth(std::uint32_t(size)).width;
        const QImage image = viewer::PixelsToImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      std::size_t(bytes.size())),
            width);
        if (image.isNull()) {
            warnings.push_back(who + ": cannot be shown as a picture");
            continue;
        }
        const std::string png = names.pictureName(k);
        const fs::path pngPath = filesDir / png;
        if (!image.save(qpath(pngPath), "PNG")) {
            error = who + ": cannot write " + pngPath.string();
            return false;
        }
        const auto sha = FileSha256(pngPath);
        j["picture"] = qs(std::string(kFilesFolder) + "/" + png);
        j["picture_sha256"] = qs(sha.value_or(""));
        j["width"] = width;
        jsonEntries[qsizetype(k)] = j;
    }
    return true;
}

}  // namespace pakscope::roundtrip

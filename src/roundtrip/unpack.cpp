#include "unpack.h"

#include "gzipbridge/engine.h"
#include "manifest.h"
#include "package/loader.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "viewer/picture.h"
#include "viewer/width.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <set>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

// Pictures larger than this are not converted (a PNG of them would be of no use anyway).
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(64) << 20;

// One index entry exactly as stored.
struct RawEntry {
    std::uint32_t nameLength = 0;
    std::string nameField;  // the L bytes of the Name field
    std::string name;       // up to the first NUL
    std::uint32_t Offset = 0, Length = 0, Extra = 0;
};

std::string entryLabel(std::size_t k, const std::string& gbkName) {
    return "entry " + std::to_string(k + 1) + " (\"" + text::GbkToUtf8(gbkName) + "\")";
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

UnpackResult failure(std::string error) {
    UnpackResult r;
    r.status = UnpackResult::Status::Failed;
    r.error = std::move(error);
    return r;
}

}  // namespace

UnpackResult Unpack(const fs::path& package, const fs::path& dir, const UnpackOptions& options) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dir, ec)) &&
        (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
        UnpackResult r;
        r.status = UnpackResult::Status::FolderNotEmpty;
        r.error = dir.string() + " exists and is not an empty folder";
        return r;
    }
    const LoadedPackage pkg = LoadPackageFile(package);
    if (pkg.status == LoadStatus::CannotOpen) return failure("cannot open " + package.string());
    if (pkg.status == LoadStatus::NotAPackage) return failure(package.string() + " is no package");
    if (pkg.walkEnd != WalkEnd::IndexEnd)
        return failure("the index of " + package.string() + " cannot be read whole");
    const files::RegularFile in(package);
    if (!in.ok()) return failure("cannot open " + package.string());
    const std::uint64_t fileSize = in.size();

    UnpackResult result;
    auto& warnings = result.warnings;
    const PackageHeader& header = pkg.header;

    // The index exactly as stored: NameLength, the whole Name field, Offset, Length, Extra.
    std::vector<std::uint8_t> index(std::size_t(pkg.indexLength + 16), 0);
    index.resize(std::size_t(std::max<std::int64_t>(0, in.readAt(index, header.InfoOffset))));
    std::vector<RawEntry> entries;
    std::uint64_t c = 0;
    while (c < pkg.indexLength && c + 4 <= index.size()) {
        RawEntry e;
        e.nameLength = GetWord(index, std::size_t(c));
        const std::uint64_t fields = c + 4 + e.nameLength;
        if (fields + 12 > index.size()) return failure("the index runs past its end");
        e.nameField.assign(index.begin() + std::ptrdiff_t(c + 4),
                           index.begin() + std::ptrdiff_t(fields));
        e.name = e.nameField.substr(0, e.nameField.find('\0'));
        e.Offset = GetWord(index, std::size_t(fields));
        e.Length = GetWord(index, std::size_t(fields + 4));
        e.Extra = GetWord(index, std::size_t(fields + 8));
        entries.push_back(std::move(e));
        c = fields + 12;
    }
    const std::uint64_t indexBytes = c;

    // What the manifest cannot say, one line each.
    std::string rule = "index-8";
    if (header.InfoOffset != kStandardInfoOffset)
        warnings.push_back("InfoOffset is " + std::to_string(header.InfoOffset) +
                           ", not 240: pack puts the index at 240" +
                           (header.InfoOffset > kStandardInfoOffset
                                ? " and drops the " +
                                      std::to_string(header.InfoOffset - kStandardInfoOffset) +
                                      " bytes between"
                                : ""));
    if (header.HeaderSize == std::uint32_t(header.InfoOffset + indexBytes - 8))
        rule = "index-8";
    else if (header.HeaderSize == std::uint32_t(header.InfoOffset + indexBytes - 4))
        rule = "index-4";
    else if (header.HeaderSize == 0)
        rule = "zero";
    else
        warnings.push_back("HeaderSize " + std::to_string(header.HeaderSize) +
                           " follows no convention: pack writes 240 + I - 8");
    if (header.FileSize != fileSize)
        warnings.push_back("FileSize says " + std::to_string(header.FileSize) +
                           ", the file holds " + std::to_string(fileSize) +
                           ": pack writes the true size");
    std::uint64_t expected = header.InfoOffset + indexBytes;  // where the next record belongs
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& e = entries[k];
        const std::string who = entryLabel(k, e.name);
        if (std::uint64_t(e.Offset) + e.Length > fileSize)
            return failure(who + " runs past the end of the package");
        if (e.nameLength != e.name.size() + 1 || e.name.size() > kMaxNameBytes)
            warnings.push_back(who + ": its name field of " + std::to_string(e.nameLength) +
                               " bytes is not the name and one NUL: pack writes it so");
        const std::uint64_t record =
            std::uint64_t(e.Offset) - std::min<std::uint64_t>(e.Offset, e.nameLength + 8);
        if (e.Offset < e.nameLength + 8 || record < expected) {
            warnings.push_back(who + ": its data record is out of index order: pack writes the "
                                     "records in index order");
        } else {
            if (record > expected)
                warnings.push_back(who + ": a gap of " + std::to_string(record - expected) +
                                   " bytes before its data record: pack leaves no gaps");
            std::vector<std::uint8_t> head(std::size_t(e.nameLength + 8));
            const bool read = in.readAt(head, record) == std::int64_t(head.size());
            if (!read || GetWord(head, 0) != e.nameLength ||
                !std::equal(e.nameField.begin(), e.nameField.end(), head.begin() + 4,
                            [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }) ||
                GetWord(head, head.size() - 4) != e.Length)
                warnings.push_back(who + ": its data record's name or length disagrees with the "
                                         "index: pack writes them from the index");
        }
        expected = std::max<std::uint64_t>(expected, std::uint64_t(e.Offset) + e.Length);
    }
    if (fileSize > expected)
        warnings.push_back(std::to_string(fileSize - expected) +
                           " bytes after the last record: pack does not keep them");

    // File names: plain names as they are, anything else (and every repeat) a safe name.
    std::set<std::string> used;
    std::vector<std::string> fileNames(entries.size());
    const auto safeName = [&](std::size_t k, const std::string& suffix) {
        char base[32];
        std::snprintf(base, sizeof base, "_entry_%04zu", k + 1);
        std::string name = base + suffix;
        for (int n = 2; used.count(name); ++n)
            name = base + ("-" + std::to_string(n)) + suffix;
        return name;
    };
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const auto plain = text::GbkFileName(entries[k].name);
        std::string name = plain && ConvertsCleanly(entries[k].name) && !used.count(*plain)
                               ? *plain
                               : safeName(k, "");
        used.insert(name);
        fileNames[k] = name;
    }

    const fs::path filesDir = dir / kFilesFolder;
    const fs::path storedDir = dir / kStoredFolder;
    fs::create_directories(filesDir, ec);
    if (!ec) fs::create_directories(storedDir, ec);
    if (ec) return failure("cannot create " + filesDir.string() + ": " + ec.message());

    PackageInfoBlock block{};
    if (in.readAt(block, kHeaderBytes) != std::int64_t(block.size()))
        return failure("cannot read the info block");

    QJsonArray jsonEntries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& e = entries[k];
        const std::string who = entryLabel(k, e.name);
        QJsonObject j;
        j["name"] = qs(text::GbkToUtf8(e.name));
        if (!ConvertsCleanly(e.name))
            j["name_hex"] = qs(ToHex(
                std::span(reinterpret_cast<const std::uint8_t*>(e.name.data()), e.name.size())));
        const std::string file = std::string(kFilesFolder) + "/" + fileNames[k];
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
                return failure(who + ": cannot write " + storedPath.string());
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
                return failure(who + ": cannot write " + (dir / file).string());
        }
        const std::string contentSha = contentHash.result().toHex().toStdString();
        j["stored"] = gzip ? "gzip" : "plain";
        j["size"] = qint64(size);
        j["sha256"] = qs(contentSha);
        j["stored_sha256"] = qs(gzip ? storedHash.result().toHex().toStdString() : contentSha);
        if (gzip) j["stored_file"] = qs(std::string(kStoredFolder) + "/" + storedName);
        jsonEntries.append(j);
    }

    // Pictures: every ".bmp" entry also as a PNG at the width the main window would guess.
    if (options.pictures) {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].name.find(".bmp") == std::string::npos) continue;
            const std::string who = entryLabel(k, entries[k].name);
            QJsonObject j = jsonEntries[qsizetype(k)].toObject();
            const std::uint64_t size = std::uint64_t(j["size"].toInteger());
            if (size > kMaxPictureBytes) {
                warnings.push_back(who + ": too large to write as a picture");
                continue;
            }
            QFile raw(qpath(dir / j["file"].toString().toStdString()));
            if (!raw.open(QIODevice::ReadOnly)) return failure(who + ": cannot read it back");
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
            std::string png = fileNames[k] + ".png";
            if (used.count(png)) png = safeName(k, ".png");
            used.insert(png);
            const fs::path pngPath = filesDir / png;
            if (!image.save(qpath(pngPath), "PNG"))
                return failure(who + ": cannot write " + pngPath.string());
            const auto sha = FileSha256(pngPath);
            j["picture"] = qs(std::string(kFilesFolder) + "/" + png);
            j["picture_sha256"] = qs(sha.value_or(""));
            j["width"] = width;
            jsonEntries[qsizetype(k)] = j;
        }
    }

    QJsonObject head;
    head["HeaderSize"] = qint64(header.HeaderSize);
    head["FileSize"] = qint64(header.FileSize);
    head["InfoOffset"] = qint64(header.InfoOffset);
    head["header_size_rule"] = qs(rule);
    QJsonObject info;
    for (const InfoText& t : kInfoTexts)
        info[t.key] = qs(InfoTextShown(block, t));
    QJsonArray values;
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k)
        values.append(InfoValue(block, k));
    info["values"] = values;
    info["raw"] = qs(ToHex(block));
    QJsonObject root;
    root["version"] = kManifestVersion;
    root["header"] = head;
    root["info"] = info;
    root["entries"] = jsonEntries;
    QFile manifest(qpath(dir / kManifestName));
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(json) != json.size() ||
        !manifest.flush())
        return failure("cannot write " + (dir / kManifestName).string());

    result.status = UnpackResult::Status::Done;
    result.entries = entries.size();
    return result;
}

}  // namespace pakscope::roundtrip

// The entries written as files: decompressed where they are gzip data, their stored bytes kept
// beside them, and ".bmp" entries also as PNG pictures.
#include "unpackparts.h"

#include "channelorder.h"
#include "files/sha256.h"
#include "gzipbridge/engine.h"
#include "manifest.h"
#include "sharedstop.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "text/hex.h"
#include "viewer/picture.h"
#include "viewer/png.h"
#include "viewer/widthchoice.h"
#include "work/parallelfor.h"

#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

enum class Copy { Done, NotGzip, ReadFailed, WriteFailed, HashFailed, Stopped };

// What a worker keeps from entry to entry: the decompressor and a piece buffer, left unfilled
// (every byte used is read first).
struct EntryWorker {
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
    Gunzipper gunzipper;
    std::unique_ptr<std::uint8_t[]> buffer{new std::uint8_t[kPieceBytes]};
};

// An entry's stored bytes: a range of the package, and the whole of it in the worker's buffer
// when it fits one piece (so a small entry is read once for its stored copy and its content).
struct StoredRange {
    const files::RegularFile& in;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    const std::uint8_t* loaded = nullptr;

    // Up to out.size() bytes from `at` (bytes into the range) on; -1 when the read fails.
    std::int64_t readAt(std::span<std::uint8_t> out, std::uint64_t at) const {
        const auto want = std::size_t(std::min<std::uint64_t>(out.size(), length - at));
        if (loaded == nullptr) return in.readAt(out.first(want), offset + at);
        std::copy_n(loaded + at, want, out.begin());
        return std::int64_t(want);
    }
};

// Copies the range to a file a piece at a time, hashing what passes.
Copy copyRange(const StoredRange& range, NewFile& out, files::Sha256& hash, EntryWorker& worker,
               SharedStop& stop) {
    if (range.loaded != nullptr) {
        if (range.length > 0) {
            if (!stop.goOn()) return Copy::Stopped;
            const std::span bytes(range.loaded, std::size_t(range.length));
            hash.add(bytes);
            if (!out.write(bytes)) return Copy::WriteFailed;
        }
        return out.close() ? Copy::Done : Copy::WriteFailed;
    }
    const std::span<std::uint8_t> buffer(worker.buffer.get(), EntryWorker::kPieceBytes);
    for (std::uint64_t at = 0; at < range.length;) {
        if (!stop.goOn()) return Copy::Stopped;
        const auto piece = std::size_t(std::min<std::uint64_t>(range.length - at, buffer.size()));
        if (range.readAt(buffer.first(piece), at) != std::int64_t(piece)) return Copy::ReadFailed;
        hash.add(buffer.first(piece));
        if (!out.write(buffer.first(piece))) return Copy::WriteFailed;
        at += piece;
    }
    return out.close() ? Copy::Done : Copy::WriteFailed;
}

// Decompresses the range into a file, hashing the output. The stop is asked before every piece
// read and every piece written, so a small stream that inflates to gigabytes stops too.
Copy gunzipRange(const StoredRange& range, NewFile& out, files::Sha256& hash, std::uint64_t& size,
                 EntryWorker& worker, SharedStop& stop) {
    std::uint64_t at = 0;
    size = 0;
    bool stopped = false;
    const auto goOn = [&] {
        stopped = stopped || !stop.goOn();
        return !stopped;
    };
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        if (!goOn()) return -1;
        const std::int64_t n = range.readAt(buffer, at);
        if (n > 0) at += std::uint64_t(n);
        return n;
    };
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        if (!goOn()) return false;
        hash.add(piece);
        size += piece.size();
        return out.write(piece);
    };
    // An entry held whole inflates in one go where its length field allows.
    const StreamResult r =
        range.loaded != nullptr
            ? worker.gunzipper.run(std::span(range.loaded, std::size_t(range.length)), writer)
            : worker.gunzipper.run(reader, writer);
    if (stopped) return Copy::Stopped;
    if (out.error() != 0) return Copy::WriteFailed;
    if (!r.ok()) return Copy::NotGzip;
    return out.close() ? Copy::Done : Copy::WriteFailed;
}

// One entry as a worker left it; the manifest entry and any message are made from it in the
// entries' order once every worker is done.
struct EntryOutcome {
    Copy copy = Copy::Stopped;   // until a worker finishes the entry
    Place place = Place::Files;  // the file a failed write was for
    std::string failedName;
    int writeError = 0;
    bool gzip = false;
    std::uint64_t size = 0;
    std::string contentSha, storedSha;
};

// The name of entry k's stored bytes under .pakscope/.
std::string storedNameOf(std::size_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.gz", k + 1);
    return name;
}

// Writes entry k's files: gzip data that decompresses whole is kept both ways, anything else
// (gzip data that does not decompress too) as it is stored.
EntryOutcome writeEntry(const files::RegularFile& in, const RawEntry& e, std::size_t k,
                        const EntryFileNames& names, UnpackFolder& folder, EntryWorker& worker,
                        SharedStop& stop) {
    EntryOutcome out;
    // Asked before the entry makes any file, so that nothing is made once a stop was seen.
    if (!stop.goOn()) return out;
    const std::string storedName = storedNameOf(k);
    StoredRange range{in, e.Offset, e.Length};
    if (e.Length <= EntryWorker::kPieceBytes &&
        in.readAt(std::span(worker.buffer.get(), e.Length), e.Offset) == std::int64_t(e.Length))
        range.loaded = worker.buffer.get();
    std::array<std::uint8_t, 2> magic{};
    const std::int64_t got = range.readAt(magic, 0);
    out.size = e.Length;
    // A failed write or a stop ends the run.
    const auto ended = [&](Copy c, Place place, const std::string& name, int writeError) {
        out.copy = c;
        out.place = place;
        out.failedName = name;
        out.writeError = writeError;
        return c == Copy::Stopped || c == Copy::ReadFailed || c == Copy::WriteFailed;
    };
    const auto finished = [&](files::Sha256& hash, std::string& sha) {
        auto hex = hash.finish();
        if (hex) sha = std::move(*hex);
        return hex.has_value();
    };
    if (got == 2 && LooksLikeGzip(magic)) {
        files::Sha256 storedHash, contentHash;
        NewFile stored(folder, Place::Stored, storedName);
        Copy c = copyRange(range, stored, storedHash, worker, stop);
        if (ended(c, Place::Stored, storedName, stored.error())) return out;
        NewFile content(folder, Place::Files, names[k]);
        c = gunzipRange(range, content, contentHash, out.size, worker, stop);
        if (ended(c, Place::Files, names[k], content.error())) return out;
        out.gzip = c == Copy::Done;
        if (out.gzip &&
            !(finished(storedHash, out.storedSha) && finished(contentHash, out.contentSha))) {
            out.copy = Copy::HashFailed;
            return out;
        }
        if (!out.gzip) {
            folder.remove(Place::Stored, storedName);
            folder.remove(Place::Files, names[k]);
            out.size = e.Length;
        }
    }
    if (!out.gzip) {
        files::Sha256 contentHash;
        NewFile content(folder, Place::Files, names[k]);
        const Copy c = copyRange(range, content, contentHash, worker, stop);
        if (ended(c, Place::Files, names[k], content.error())) return out;
        if (!finished(contentHash, out.contentSha)) {
            out.copy = Copy::HashFailed;
            return out;
        }
        out.storedSha = out.contentSha;
    }
    out.copy = Copy::Done;
    return out;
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
                                       const KeepGoing& keepGoing, unsigned threads,
                                       std::string& error, bool& stopped) {
    // The entries go to the workers in their order; a failed entry lets those before it finish
    // (the first failure in the entries' order is the one told) and leaves those after it.
    std::vector<EntryOutcome> outcomes(entries.size());
    SharedStop stop(keepGoing);
    std::atomic<std::size_t> firstFailed{entries.size()};
    work::ParallelFor<EntryWorker>(
        entries.size(), {threads, [&stop] { return stop.stopped(); }},
        [&](std::size_t k, EntryWorker& worker) {
            if (k > firstFailed.load(std::memory_order_relaxed)) return;
            outcomes[k] = writeEntry(in, entries[k], k, names, folder, worker, stop);
            const Copy c = outcomes[k].copy;
            if (c == Copy::ReadFailed || c == Copy::WriteFailed || c == Copy::HashFailed) {
                std::size_t seen = firstFailed.load();
                while (k < seen && !firstFailed.compare_exchange_weak(seen, k)) {
                }
            }
        });

    QJsonArray jsonEntries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RawEntry& e = entries[k];
        const EntryOutcome& o = outcomes[k];
        const std::string who = EntryLabel(k, e.name);
        switch (o.copy) {
        case Copy::Done:
        case Copy::NotGzip:
            break;
        case Copy::Stopped:
            stopped = true;
            return std::nullopt;
        case Copy::ReadFailed:
            error = who + ": cannot read it from the package";
            return std::nullopt;
        case Copy::WriteFailed:
            error = who + ": cannot write " + folder.pathOf(o.place, o.failedName).string() + ": " +
                    std::strerror(o.writeError);
            return std::nullopt;
        case Copy::HashFailed:
            error = who + ": cannot compute its SHA-256";
            return std::nullopt;
        }
        QJsonObject j;
        j["name"] = qs(text::GbkToUtf8(e.name));
        if (!text::ConvertsCleanly(e.name))
            j["name_hex"] = qs(text::ToHex(
                std::span(reinterpret_cast<const std::uint8_t*>(e.name.data()), e.name.size())));
        j["file"] = qs(std::string(kFilesFolder) + "/" + names[k]);
        j["extra"] = qint64(e.Extra);
        j["stored"] = o.gzip ? "gzip" : "plain";
        j["size"] = qint64(o.size);
        j["sha256"] = qs(o.contentSha);
        j["stored_sha256"] = qs(o.storedSha);
        if (o.gzip) j["stored_file"] = qs(std::string(kStoredFolder) + "/" + storedNameOf(k));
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
        const std::string pngName = names.pictureName(k);
        NewFile out(folder, Place::Files, pngName);
        if (!out.write(*pngBytes) || !out.close()) {
            error = who + ": cannot write " + folder.pathOf(Place::Files, pngName).string() + ": " +
                    std::strerror(out.error());
            return false;
        }
        j["picture"] = qs(std::string(kFilesFolder) + "/" + pngName);
        const std::optional<std::string> pngSha = files::Sha256Of(*pngBytes);
        if (!pngSha) {
            error = who + ": cannot compute its SHA-256";
            return false;
        }
        j["picture_sha256"] = qs(*pngSha);
        j["width"] = width;
        j["order"] = qs(std::string(ChannelOrderWord(options.order)));
        jsonEntries[qsizetype(k)] = j;
    }
    return true;
}

}  // namespace pakscope::roundtrip

/*
 * Turns an unpacked folder back into a package in two stages: the manifest is read into a plan,
 * then the plan is written out. Reading goes from cheap checks to costly ones: text size and
 * nesting, JSON, version, header rule, info block, capacity, and after those the hashing and the
 * entries in order. For an entry, recorded hashes decide whether its content is rebuilt from the
 * edited file or picture or goes back as the bytes that were stored. The first fault ends the run,
 * and its text travels up through one shared string into the result.
 */
#include "pack.h"

#include "channelorder.h"
#include "files/regularfile.h"
#include "files/wholefile.h"
#include "manifest.h"
#include "manifestfields.h"
#include "manifestlimits.h"
#include "package/headersize.h"
#include "package/infofields.h"
#include "packhashes.h"
#include "text/gbk.h"
#include "text/gbktext.h"
#include "text/hex.h"
#include "viewer/picture.h"
#include "viewer/png.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

std::optional<PackageInfoBlock> readInfo(const QJsonObject& root, std::string& fault) {
    const std::string place = "info";
    const QJsonValue iv = root.value("info");
    if (!iv.isObject() && !iv.isUndefined())
        return Fail(fault, Where("the manifest", "info") + "not an object");
    // A missing "info" gives an empty object here, so the block stays 224 zero bytes. The raw
    // bytes are copied in before the readable fields, because those are compared with what the
    // block already holds.
    const QJsonObject info = iv.toObject();
    PackageInfoBlock block{};
    if (info.contains("raw")) {
        const auto hex = StringField(info, "raw", place, fault);
        if (!hex) return std::nullopt;
        const auto raw = text::FromHex(*hex);
        if (!raw || raw->size() != block.size())
            return Fail(fault, Where(place, "raw") + "not 224 bytes in hex");
        std::copy(raw->begin(), raw->end(), block.begin());
    }
    // Texts and numbers changed from what the raw bytes say are laid over them.
    for (const InfoText& t : kInfoTexts) {
        if (!info.contains(t.key)) continue;
        const auto text = StringField(info, t.key, place, fault);
        if (!text) return std::nullopt;
        // An unedited text leaves its field alone, which keeps bytes the shown form cannot carry,
        // such as those after the first NUL or ones GBK does not map. Rewriting it from the UTF-8
        // text would lose them.
        if (*text == InfoTextShown(block, t)) continue;
        const auto gbk = text::Utf8ToGbk(*text);
        if (!gbk) return Fail(fault, Where(place, t.key) + "has a character GBK cannot store");
        if (gbk->size() > t.limit)
            return Fail(fault, Where(place, t.key) + "too long: " + std::to_string(gbk->size()) +
                                   " GBK bytes, at most " + std::to_string(t.limit));
        // The full field is cleared first, so that nothing of a longer earlier text is left behind
        // a shorter new one.
        std::fill_n(block.begin() + std::ptrdiff_t(t.offset), t.bytes, std::uint8_t{0});
        std::copy(gbk->begin(), gbk->end(), block.begin() + std::ptrdiff_t(t.offset));
    }
    if (info.contains("values")) {
        const QJsonValue vv = info.value("values");
        if (!vv.isArray() || vv.toArray().size() != qsizetype(info::kOtherValueCount))
            return Fail(fault, Where(place, "values") + "not a list of five integers");
        const QJsonArray values = vv.toArray();
        for (std::size_t k = 0; k < info::kOtherValueCount; ++k) {
            // IntegerField looks a value up by key, so the list element is wrapped in an object of
            // one key; a fault then names "values".
            QJsonObject one;
            one["values"] = values[qsizetype(k)];
            const auto v = IntegerField(one, "values", place, INT32_MIN, INT32_MAX, fault);
            if (!v) return std::nullopt;
            // An unchanged number keeps both of its words from the raw block, even if the swapped
            // copy there does not match the plain one.
            if (std::int32_t(*v) == InfoValue(block, k)) continue;
            // The number is stored twice, the second time with its bytes reversed: 0x01020304
            // becomes 0x04030201. The cast to unsigned makes the right shift fill with zeros, so a
            // negative number does not smear its sign into the other bytes.
            const auto w = std::uint32_t(std::int32_t(*v));
            PutWord(block, info::kOtherValues + 4 * k, w);
            PutWord(block, info::kOtherValuesSwapped + 4 * k,
                    (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24));
        }
    }
    return block;
}

// A changed picture's pixels laid over the entry's pixel words, as bytes to store. A picture
// whose size fits the entry's pixels (all of them, the last row padded) is taken at its own
// width, so it may have been saved at another width than unpack chose; the recorded width is
// the one a picture of no fitting size is told against.
std::optional<std::vector<std::uint8_t>>
pictureBytes(const NamedFile& file, const NamedFile& png, std::int32_t recordedWidth,
             viewer::ChannelOrder order, const std::string& place, std::string& fault) {
    auto read = file.file->readWhole();
    if (!read) return Fail(fault, Where(place, "file") + "cannot read it");
    std::vector<std::uint8_t> data = std::move(*read);
    const auto pngBytes = png.file->readWhole();
    viewer::PngRead image;
    // Set in advance, so a PNG whose bytes could not be read at all is reported through the same
    // check as one that ReadPng refuses.
    image.fault = viewer::PngFault::Unreadable;
    if (pngBytes) image = viewer::ReadPng(*pngBytes);
    if (!image.ok())
        return Fail(fault,
                    Where(place, "picture") + std::string(viewer::PngFaultText(image.fault)));
    const viewer::Picture& picture = image.picture;
    // The picture's size is measured against the bytes of the entry's file as it is now. With no
    // fitting width the recorded one is tried, and it is also the size the fault asks for.
    const std::int32_t width =
        viewer::FittingWidth(picture.width, picture.height, data.size()).value_or(recordedWidth);
    if (!viewer::PictureToPixels(picture, width, data, order))
        return Fail(fault, Where(place, "picture") + "is " + std::to_string(picture.width) + " x " +
                               std::to_string(picture.height) + ", not " +
                               std::to_string(recordedWidth) + " x " +
                               std::to_string(viewer::PictureRows(data.size(), recordedWidth)));
    return data;
}

// The picture's channel order: "bgr" when the manifest does not say (older manifests).
std::optional<viewer::ChannelOrder> pictureOrder(const QJsonObject& o, const std::string& place,
                                                 std::string& fault) {
    if (!o.contains("order")) return viewer::ChannelOrder::TopBlue;
    const auto word = StringField(o, "order", place, fault);
    if (!word) return std::nullopt;
    // An unknown word is a fault and does not fall back to "bgr", since the wrong order would
    // exchange red and blue in the stored pixels.
    if (const auto order = ChannelOrderNamed(*word)) return order;
    return Fail(fault, Where(place, "order") + "\"" + *word + "\" is neither " +
                           std::string(kTopBlueWord) + " nor " + std::string(kTopRedWord));
}

// Whether the entry's file is the UTF-8 form of GBK text ("encoding": "gbk"); without the key
// the file holds the entry's bytes themselves, as in manifests made without --text.
std::optional<bool> isGbkText(const QJsonObject& o, const std::string& place, std::string& fault) {
    if (!o.contains("encoding")) return false;
    const auto word = StringField(o, "encoding", place, fault);
    if (!word) return std::nullopt;
    const std::string_view gbk = text::EncodingName(text::Encoding::Gbk);
    if (*word == gbk) return true;
    return Fail(fault, Where(place, "encoding") + "\"" + *word + "\" is not " + std::string(gbk));
}

// A text entry's UTF-8 file as the GBK bytes to store, its line breaks as they stand. A
// character GBK lacks, or bytes that are not UTF-8, are told with their line and column.
std::optional<std::vector<std::uint8_t>> gbkBytes(const NamedFile& file, const QJsonObject& o,
                                                  const std::string& place, std::string& fault) {
    const auto utf8 = file.file->readWhole();
    if (!utf8) return Fail(fault, Where(place, "file") + "cannot read it");
    text::GbkFromText gbk = text::Utf8TextToGbk(*utf8);
    if (!gbk.failure) return std::move(gbk.bytes);
    const text::Unencodable& at = *gbk.failure;
    std::string problem = "not UTF-8";
    if (!gbk.notUtf8) {
        // Four digits at least and more when needed, as in U+00E9 and U+1F600; 16 bytes hold even
        // a full 32-bit value, which takes 10 characters and the NUL.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(at.character));
        problem = "\"" + QString::fromUcs4(&at.character, 1).toStdString() + "\" (" + code +
                  ") has no GBK form";
    }
    return Fail(fault, Where(place, "file") + o.value("file").toString().toStdString() + ", line " +
                           std::to_string(at.line) + ", column " + std::to_string(at.column) +
                           ": " + problem);
}

// The entry's name as GBK bytes: name_hex when present, else the name converted.
std::optional<std::string> entryName(const QJsonObject& o, const std::string& name,
                                     const std::string& place, std::string& fault) {
    std::string bytes;
    // With name_hex present its bytes are the name, and "name" serves as a label for messages; the
    // two are not compared.
    if (o.contains("name_hex")) {
        const auto hex = StringField(o, "name_hex", place, fault);
        if (!hex) return std::nullopt;
        const auto raw = text::FromHex(*hex);
        if (!raw) return Fail(fault, Where(place, "name_hex") + "not hexadecimal");
        bytes.assign(raw->begin(), raw->end());
    } else {
        const auto gbk = text::Utf8ToGbk(name);
        if (!gbk) return Fail(fault, Where(place, "name") + "has a character GBK cannot store");
        bytes = *gbk;
    }
    // Names longer than the 255 bytes readers show go back whole, as the package held them;
    // the name pool bounds them (capacityFault).
    if (bytes.find('\0') != std::string::npos)
        return Fail(fault, Where(place, "name") + "longer than 255 GBK bytes or holding a NUL");
    return bytes;
}

std::optional<builder::PlanItem> readEntry(const ManifestFolder& dir, const QJsonValue& value,
                                           std::size_t k, const PackHashes& hashes,
                                           const KeepGoing& keepGoing, std::string& fault) {
    // Entries are counted from 1 in messages. Once the name is known it is added, so later faults
    // read like: entry 3 ("a.bmp").
    std::string place = "entry " + std::to_string(k + 1);
    if (!value.isObject())
        return Fail(fault, std::string(kManifestName) + ": " + place + " is not an object");
    const QJsonObject o = value.toObject();
    builder::PlanItem item;
    const auto name = StringField(o, "name", place, fault, !o.contains("name_hex"));
    if (!name) return std::nullopt;
    place += " (\"" + *name + "\")";
    auto gbkName = entryName(o, *name, place, fault);
    if (!gbkName) return std::nullopt;
    item.Name = std::move(*gbkName);
    item.label = *name;
    // The range takes both the signed and the unsigned spelling of a 32-bit word: -1 and
    // 4294967295 both end as 0xFFFFFFFF. A missing field means 0.
    const auto extra = IntegerField(o, "extra", place, INT32_MIN, UINT32_MAX, fault, 0);
    if (!extra) return std::nullopt;
    item.Extra = std::uint32_t(*extra);
    const auto stored = StringField(o, "stored", place, fault);
    if (!stored) return std::nullopt;
    if (*stored != "gzip" && *stored != "plain")
        return Fail(fault,
                    Where(place, "stored") + "\"" + *stored + "\" is neither gzip nor plain");
    const bool gzip = *stored == "gzip";
    // The size is told for the reader; it is not used, but a wrong one is still a fault.
    if (!IntegerField(o, "size", place, 0, MostContentSize(gzip), fault, 0)) return std::nullopt;
    const auto file = dir.field(o, "file", place, fault);
    if (!file) return std::nullopt;
    const auto recorded = StringField(o, "sha256", place, fault, false);
    if (!recorded) return std::nullopt;
    // Without a recorded hash there is nothing to compare with, so the content counts as changed
    // and the file is not hashed here.
    bool changed = recorded->empty();
    if (!changed) {
        const auto sha = hashes.of(*file, place, "file", fault, keepGoing);
        if (!sha) return std::nullopt;
        changed = *sha != *recorded;
    }

    // Read before the picture branch, because a picture is laid over the entry's own bytes and a
    // UTF-8 text file does not hold those.
    const auto gbkText = isGbkText(o, place, fault);
    if (!gbkText) return std::nullopt;

    // A picture changed since unpacking wins: its pixels go over the entry's pixel words.
    if (o.contains("picture")) {
        if (*gbkText)
            return Fail(fault, Where(place, "encoding") + "a picture's file holds its bytes");
        const auto png = dir.field(o, "picture", place, fault);
        if (!png) return std::nullopt;
        const auto order = pictureOrder(o, place, fault);
        if (!order) return std::nullopt;
        const auto pngSha = hashes.of(*png, place, "picture", fault, keepGoing);
        if (!pngSha) return std::nullopt;
        const auto pngRecorded = StringField(o, "picture_sha256", place, fault, false);
        if (!pngRecorded) return std::nullopt;
        // A missing picture_sha256 reads as empty and matches no hash, so such a picture counts as
        // changed. An unchanged picture falls through, and the entry is then decided by its file
        // alone. If both were edited, the picture's pixels are laid over the edited file. The
        // width is read only here, so an unchanged picture may lack it.
        if (*pngSha != *pngRecorded) {
            const auto width = IntegerField(o, "width", place, 1, 32767, fault);
            if (!width) return std::nullopt;
            auto data = pictureBytes(*file, *png, std::int32_t(*width), *order, place, fault);
            if (!data) return std::nullopt;
            item.source = builder::ItemSource::memory(std::move(*data));
            item.stored = gzip ? builder::Storage::Gzip : builder::Storage::AsIs;
            return item;
        }
    }
    // The file holds UTF-8, so it cannot be stored as it is. An unchanged plain entry has to be
    // converted too, since stored_file exists only for gzip; an unchanged gzip text skips this and
    // goes back from its stored bytes below.
    if (*gbkText && (changed || !gzip)) {
        // Text goes back to GBK; an unchanged one gives the very bytes it was unpacked from.
        auto bytes = gbkBytes(*file, o, place, fault);
        if (!bytes) return std::nullopt;
        item.source = builder::ItemSource::memory(std::move(*bytes));
        item.stored = gzip ? builder::Storage::Gzip : builder::Storage::AsIs;
    } else if (changed) {
        // The open file is handed on together with its path, so the content need not be looked up
        // by name again.
        item.source = builder::ItemSource::file(file->file, file->path);
        item.stored = gzip ? builder::Storage::Gzip : builder::Storage::AsIs;
    } else if (gzip) {
        // Unchanged gzip content goes back as the bytes it was stored as.
        const auto storedFile = dir.field(o, "stored_file", place, fault);
        if (!storedFile) return std::nullopt;
        const auto storedSha = hashes.of(*storedFile, place, "stored_file", fault, keepGoing);
        if (!storedSha) return std::nullopt;
        const auto storedRecorded = StringField(o, "stored_sha256", place, fault);
        if (!storedRecorded) return std::nullopt;
        // stored_sha256 is required here, unlike the content hash: the stored bytes go into the
        // package as they are, and an edit to them has no other check in this function.
        if (*storedSha != *storedRecorded)
            return Fail(fault, Where(place, "stored_file") + "its bytes changed since unpacking");
        item.source = builder::ItemSource::file(storedFile->file, storedFile->path);
    } else {
        // An unchanged plain entry that is not GBK text: its file already holds the very bytes to
        // store.
        item.source = builder::ItemSource::file(file->file, file->path);
    }
    return item;
}

std::optional<HeaderSizeRule> readHeaderSizeRule(const QJsonObject& root, std::string& fault) {
    // A "header" that is missing or not an object reads as an empty one, so the rule is then
    // index-8. The recorded header figures beside the rule are not consulted.
    const QJsonObject header = root.value("header").toObject();
    std::optional<std::string> rule = "index-8";
    if (header.contains("header_size_rule"))
        rule = StringField(header, "header_size_rule", "header", fault);
    if (!rule) return std::nullopt;
    if (const auto named = HeaderSizeRuleNamed(*rule)) return named;
    return Fail(fault, Where("header", "header_size_rule") + "\"" + *rule +
                           "\" is none of index-8, index-4, zero");
}

// The manifest's text: a regular file (opened without waiting, so a named pipe is refused at
// once) of bounded size.
std::optional<QByteArray> readManifestText(const fs::path& dir, std::string& fault) {
    const fs::path path = dir / kManifestName;
    const std::string name(kManifestName);
    const files::RegularFile f(path);
    if (f.problem() == files::RegularFile::Problem::NotRegular)
        return Fail(fault, name + ": " + path.string() + " is not a regular file");
    if (!f.ok()) return Fail(fault, name + ": cannot read " + path.string());
    // Checked before the buffer is allocated, so the limit bounds the memory as well as the read.
    if (f.size() > kMostManifestBytes)
        return Fail(fault, name + ": " + std::to_string(f.size()) + " bytes, at most " +
                               std::to_string(kMostManifestBytes));
    QByteArray text(qsizetype(f.size()), Qt::Uninitialized);
    const std::int64_t n =
        f.readAt(std::span(reinterpret_cast<std::uint8_t*>(text.data()), std::size_t(f.size())), 0);
    if (n < 0) return Fail(fault, name + ": cannot read " + path.string());
    // The buffer starts uninitialised; if fewer bytes came back than the size promised, the tail
    // must be cut off before anything looks at it.
    text.truncate(qsizetype(n));
    // Measured on the plain text before the JSON parser sees it, so nesting that is too deep does
    // not reach the parser.
    if (const std::size_t depth = JsonNesting(std::string_view(text.constData(), std::size_t(n)));
        depth > kMostNesting)
        return Fail(fault, name + ": nested " + std::to_string(depth) + " levels deep, at most " +
                               std::to_string(kMostNesting));
    return text;
}

// The fault of a list of entries a package cannot hold, found from the count and the names
// alone; empty when it fits. Names with faults count for nothing here: the entry's own reading
// reports them.
std::string capacityFault(const QJsonArray& list) {
    std::uint64_t pool = 0;
    for (qsizetype k = 0; k < list.size(); ++k) {
        // An element that is no object becomes an empty one, fails for want of a name and is
        // passed over, though it still counts as an entry. Faults land in scratch and are dropped.
        // A name of 5 GBK bytes charges 7 to the pool.
        const QJsonObject o = list[k].toObject();
        std::string scratch;
        const auto name = StringField(o, "name", "", scratch, !o.contains("name_hex"));
        if (!name) continue;
        if (const auto gbk = entryName(o, *name, "", scratch)) pool += NamePoolCharge(gbk->size());
    }
    return CapacityFault(std::size_t(list.size()), pool);
}

// The whole manifest as a plan; nullopt with the first fault.
std::optional<builder::PackagePlan> readPlan(const fs::path& dir, const KeepGoing& keepGoing,
                                             std::string& fault) {
    const auto text = readManifestText(dir, fault);
    if (!text) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*text, &error);
    if (doc.isNull())
        return Fail(fault, std::string(kManifestName) +
                               ": not JSON: " + error.errorString().toStdString() + " at offset " +
                               std::to_string(error.offset));
    if (!doc.isObject()) return Fail(fault, std::string(kManifestName) + ": not a JSON object");
    const QJsonObject root = doc.object();
    // A manifest of another version may mean its fields otherwise: it is not guessed at.
    if (root.contains("version")) {
        // The range is wide so that a foreign version number gets the message below and not "out
        // of range". It is halved because INT64_MAX as a double rounds up to 2^63, which int64
        // cannot hold; half of it rounds to 2^62, which it can.
        const auto version =
            IntegerField(root, "version", "the manifest", INT64_MIN / 2, INT64_MAX / 2, fault);
        if (!version) return std::nullopt;
        if (*version != kManifestVersion)
            return Fail(fault, std::string(kManifestName) + ": version " +
                                   std::to_string(*version) +
                                   " is not supported (this program reads version " +
                                   std::to_string(kManifestVersion) + ")");
    }

    builder::PackagePlan plan;
    // Goes with entryName, which sets no length limit of its own on a name.
    plan.keepLongNames = true;
    const auto rule = readHeaderSizeRule(root, fault);
    if (!rule) return std::nullopt;
    plan.headerSize = *rule;
    const auto block = readInfo(root, fault);
    if (!block) return std::nullopt;
    plan.InfoBlock = *block;
    const QJsonValue entries = root.value("entries");
    if (!entries.isArray()) return Fail(fault, Where("the manifest", "entries") + "not a list");
    const QJsonArray list = entries.toArray();
    // Found before the folder is opened or a file hashed, so a list that cannot fit costs no file
    // reading.
    if (std::string tooMuch = capacityFault(list); !tooMuch.empty())
        return Fail(fault, std::move(tooMuch));
    const ManifestFolder folder(dir);
    PackHashes hashes;
    // The hashes are filled over the full list before the first entry is read, since readEntry
    // asks them for its comparisons. A false result is reported as a stop.
    if (!hashes.fill(folder, list, keepGoing)) return Fail(fault, std::string(kStopped));
    for (qsizetype k = 0; k < list.size(); ++k) {
        auto item = readEntry(folder, list[k], std::size_t(k), hashes, keepGoing, fault);
        if (!item) return std::nullopt;
        plan.items.push_back(std::move(*item));
    }
    return plan;
}

}  // namespace

PlanResult ReadManifestPlan(const fs::path& dir, const KeepGoing& keepGoing) {
    PlanResult result;
    // The reader writes its fault straight into result.error; ok is set only once the complete
    // plan has been moved in.
    if (auto plan = readPlan(dir, keepGoing, result.error)) {
        result.plan = std::move(*plan);
        result.ok = true;
    }
    return result;
}

PackResult Pack(const fs::path& dir, const fs::path& out, const KeepGoing& keepGoing) {
    PackResult result;
    PlanResult plan = ReadManifestPlan(dir, keepGoing);
    if (!plan.ok) {
        result.error = plan.error;
        // A stop during reading is known by its text alone, so the fault must stay exactly
        // kStopped on its way here; a place put in front of it would turn the stop into an
        // ordinary error.
        result.stopped = plan.error == kStopped;
        return result;
    }
    builder::NoDiagnostics quiet;
    const builder::Progress progress = [&](std::size_t, std::size_t) {
        // The counts are ignored; the writer's progress call serves to carry the stop request, and
        // an empty keepGoing means carry on.
        return !keepGoing || keepGoing();
    };
    const builder::WriteResult w = builder::WritePlan(plan.plan, out, quiet, progress);
    if (!w.ok()) {
        result.error = w.message;
        // While writing, a stop is told by the writer's status and not by its message, unlike in
        // the reading stage above.
        result.stopped = w.status == builder::WriteResult::Status::Cancelled;
        return result;
    }
    result.ok = true;
    result.entries = w.entries;
    result.bytes = w.bytes;
    return result;
}

}  // namespace pakscope::roundtrip

#include "pack.h"

#include "manifest.h"
#include "text/gbk.h"
#include "viewer/picture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

// The first fault found in the manifest, said once: where (an entry and a field) and what.
struct Fault {
    std::string text;
};

std::string where(const std::string& place, const char* field) {
    return std::string(kManifestName) + ": " + place + ", field \"" + field + "\": ";
}

// A field's value as an integer within [low, high]; a fault for anything else.
std::int64_t integerField(const QJsonObject& o, const char* field, const std::string& place,
                          std::int64_t low, std::int64_t high,
                          std::optional<std::int64_t> fallback = std::nullopt) {
    const QJsonValue v = o.value(field);
    if (v.isUndefined() && fallback) return *fallback;
    if (v.isUndefined()) throw Fault{where(place, field) + "missing"};
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || std::isnan(d) || d != std::floor(d))
        throw Fault{where(place, field) + "not an integer"};
    if (d < double(low) || d > double(high))
        throw Fault{where(place, field) + "out of range (" + std::to_string(low) + " to " +
                    std::to_string(high) + ")"};
    return std::int64_t(d);
}

std::string stringField(const QJsonObject& o, const char* field, const std::string& place,
                        bool required = true) {
    const QJsonValue v = o.value(field);
    if (v.isUndefined() && !required) return {};
    if (v.isUndefined()) throw Fault{where(place, field) + "missing"};
    if (!v.isString()) throw Fault{where(place, field) + "not a text"};
    return v.toString().toStdString();
}

// A file named by the manifest: relative, without "..", and inside DIR once symbolic links are
// followed.
fs::path fileField(const fs::path& dir, const QJsonObject& o, const char* field,
                   const std::string& place) {
    const std::string name = stringField(o, field, place);
    const fs::path rel(name);
    if (name.empty() || rel.is_absolute())
        throw Fault{where(place, field) + "\"" + name + "\" is not a path inside the folder"};
    for (const fs::path& part : rel)
        if (part == "..") throw Fault{where(place, field) + "\"" + name + "\" leaves the folder"};
    std::error_code ec;
    const fs::path root = fs::canonical(dir, ec);
    const fs::path full = fs::canonical(dir / rel, ec);
    if (ec) throw Fault{where(place, field) + "no file " + name};
    const auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end())
        throw Fault{where(place, field) + "\"" + name + "\" leads out of the folder"};
    if (!fs::is_regular_file(full, ec)) throw Fault{where(place, field) + name + " is no file"};
    return full;
}

std::string sha256Of(const fs::path& path, const std::string& place, const char* field) {
    const auto sha = FileSha256(path);
    if (!sha) throw Fault{where(place, field) + "cannot read " + path.string()};
    return *sha;
}

PackageInfoBlock readInfo(const QJsonObject& root) {
    const std::string place = "info";
    const QJsonValue iv = root.value("info");
    if (!iv.isObject() && !iv.isUndefined())
        throw Fault{where("the manifest", "info") + "not an object"};
    const QJsonObject info = iv.toObject();
    PackageInfoBlock block{};
    if (info.contains("raw")) {
        const auto raw = FromHex(stringField(info, "raw", place));
        if (!raw || raw->size() != block.size())
            throw Fault{where(place, "raw") + "not 224 bytes in hex"};
        std::copy(raw->begin(), raw->end(), block.begin());
    }
    // Texts and numbers changed from what the raw bytes say are laid over them.
    for (const InfoText& t : kInfoTexts) {
        if (!info.contains(t.key)) continue;
        const std::string text = stringField(info, t.key, place);
        if (text == InfoTextShown(block, t)) continue;
        const auto gbk = text::Utf8ToGbk(text);
        if (!gbk) throw Fault{where(place, t.key) + "has a character GBK cannot store"};
        if (gbk->size() > t.limit)
            throw Fault{where(place, t.key) + "too long: " + std::to_string(gbk->size()) +
                        " GBK bytes, at most " + std::to_string(t.limit)};
        std::fill_n(block.begin() + std::ptrdiff_t(t.offset), t.bytes, std::uint8_t{0});
        std::copy(gbk->begin(), gbk->end(), block.begin() + std::ptrdiff_t(t.offset));
    }
    if (info.contains("values")) {
        const QJsonValue vv = info.value("values");
        if (!vv.isArray() || vv.toArray().size() != qsizetype(info::kOtherValueCount))
            throw Fault{where(place, "values") + "not a list of five integers"};
        const QJsonArray values = vv.toArray();
        for (std::size_t k = 0; k < info::kOtherValueCount; ++k) {
            QJsonObject one;
            one["values"] = values[qsizetype(k)];
            const auto v = std::int32_t(integerField(one, "values", place, INT32_MIN, INT32_MAX));
            if (v == InfoValue(block, k)) continue;
            const auto w = std::uint32_t(v);
            PutWord(block, info::kOtherValues + 4 * k, w);
            PutWord(block, info::kOtherValuesSwapped + 4 * k,
                    (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24));
        }
    }
    return block;
}

builder::PlanItem readEntry(const fs::path& dir, const QJsonValue& value, std::size_t k) {
    std::string place = "entry " + std::to_string(k + 1);
    if (!value.isObject())
        throw Fault{std::string(kManifestName) + ": " + place + " is not an object"};
    const QJsonObject o = value.toObject();
    builder::PlanItem item;
    const std::string name = stringField(o, "name", place, !o.contains("name_hex"));
    place += " (\"" + name + "\")";
    if (o.contains("name_hex")) {
        const auto bytes = FromHex(stringField(o, "name_hex", place));
        if (!bytes) throw Fault{where(place, "name_hex") + "not hexadecimal"};
        item.Name.assign(bytes->begin(), bytes->end());
    } else {
        const auto gbk = text::Utf8ToGbk(name);
        if (!gbk) throw Fault{where(place, "name") + "has a character GBK cannot store"};
        item.Name = *gbk;
    }
    if (item.Name.size() > kMaxNameBytes || item.Name.find('\0') != std::string::npos)
        throw Fault{where(place, "name") + "longer than 255 GBK bytes or holding a NUL"};
    item.label = name;
    item.Extra = std::uint32_t(integerField(o, "extra", place, INT32_MIN, UINT32_MAX, 0));
    const std::string stored = stringField(o, "stored", place);
    if (stored != "gzip" && stored != "plain")
        throw Fault{where(place, "stored") + "\"" + stored + "\" is neither gzip nor plain"};
    const bool gzip = stored == "gzip";
    const fs::path file = fileField(dir, o, "file", place);
    const std::string recorded = stringField(o, "sha256", place, false);
    bool changed = recorded.empty() || sha256Of(file, place, "file") != recorded;

    // A picture changed since unpacking wins: its pixels go over the entry's pixel words.
    if (o.contains("picture")) {
        const fs::path png = fileField(dir, o, "picture", place);
        if (sha256Of(png, place, "picture") != stringField(o, "picture_sha256", place, false)) {
            const auto width = std::int32_t(integerField(o, "width", place, 1, 32767));
            QFile raw(QString::fromStdString(file.string()));
            if (!raw.open(QIODevice::ReadOnly))
                throw Fault{where(place, "file") + "cannot read it"};
            const QByteArray bytes = raw.readAll();
            std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
            QImage image;
            if (!image.load(QString::fromStdString(png.string())))
                throw Fault{where(place, "picture") + "not a picture Qt can read"};
            if (!viewer::ImageToPixels(image, width, data))
                throw Fault{where(place, "picture") + "is " + std::to_string(image.width()) +
                            " x " + std::to_string(image.height()) + ", not " +
                            std::to_string(width) + " x " +
                            std::to_string(viewer::PictureRows(data.size(), width))};
            item.source = builder::ItemSource::memory(std::move(data));
            item.stored = gzip ? builder::Storage::Gzip : builder::Storage::AsIs;
            return item;
        }
    }
    if (changed) {
        item.source = builder::ItemSource::file(file);
        item.stored = gzip ? builder::Storage::Gzip : builder::Storage::AsIs;
    } else if (gzip) {
        // Unchanged gzip content goes back as the bytes it was stored as.
        const fs::path storedFile = fileField(dir, o, "stored_file", place);
        if (sha256Of(storedFile, place, "stored_file") != stringField(o, "stored_sha256", place))
            throw Fault{where(place, "stored_file") + "its bytes changed since unpacking"};
        item.source = builder::ItemSource::file(storedFile);
    } else {
        item.source = builder::ItemSource::file(file);
    }
    return item;
}

}  // namespace

PlanResult ReadManifestPlan(const fs::path& dir) {
    PlanResult result;
    try {
        QFile f(QString::fromStdString((dir / kManifestName).string()));
        if (!f.open(QIODevice::ReadOnly))
            throw Fault{std::string(kManifestName) + ": cannot read " +
                        (dir / kManifestName).string()};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (doc.isNull())
            throw Fault{std::string(kManifestName) +
                        ": not JSON: " + error.errorString().toStdString() + " at offset " +
                        std::to_string(error.offset)};
        if (!doc.isObject()) throw Fault{std::string(kManifestName) + ": not a JSON object"};
        const QJsonObject root = doc.object();

        builder::PackagePlan& plan = result.plan;
        const QJsonObject header = root.value("header").toObject();
        const std::string rule = header.contains("header_size_rule")
                                     ? stringField(header, "header_size_rule", "header")
                                     : "index-8";
        if (rule == "index-8")
            plan.headerSize = builder::HeaderSizeRule::IndexMinus8;
        else if (rule == "index-4")
            plan.headerSize = builder::HeaderSizeRule::IndexMinus4;
        else if (rule == "zero")
            plan.headerSize = builder::HeaderSizeRule::Zero;
        else
            throw Fault{where("header", "header_size_rule") + "\"" + rule +
                        "\" is none of index-8, index-4, zero"};
        plan.InfoBlock = readInfo(root);
        const QJsonValue entries = root.value("entries");
        if (!entries.isArray()) throw Fault{where("the manifest", "entries") + "not a list"};
        const QJsonArray list = entries.toArray();
        for (qsizetype k = 0; k < list.size(); ++k)
            plan.items.push_back(readEntry(dir, list[k], std::size_t(k)));
        result.ok = true;
    } catch (const Fault& fault) {
        result.error = fault.text;
    }
    return result;
}

PackResult Pack(const fs::path& dir, const fs::path& out, const builder::Progress& progress) {
    PackResult result;
    PlanResult plan = ReadManifestPlan(dir);
    if (!plan.ok) {
        result.error = plan.error;
        return result;
    }
    builder::NoDiagnostics quiet;
    const builder::WriteResult w = builder::WritePlan(plan.plan, out, quiet, progress);
    if (!w.ok()) {
        result.error = w.message;
        return result;
    }
    result.ok = true;
    result.entries = w.entries;
    result.bytes = w.bytes;
    return result;
}

}  // namespace pakscope::roundtrip

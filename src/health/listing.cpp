/*
 * Turns a loaded package into one JSON object, joining what the loader already holds with what a
 * second look at the file gives. The header fields, names and index values come from the
 * LoadedPackage, while the info block, the header size rule and the stream checks are read from
 * the file, opened once for all three. The stream results come back in entry order, so one counter
 * walks the catalogue and the checks together. Whether the run was stopped, and how many streams
 * the budget left out, goes to the caller beside the JSON.
 */
#include "listing.h"

#include "files/regularfile.h"
#include "package/headersize.h"
#include "package/infofields.h"
#include "package/rawindex.h"
#include "text/gbk.h"
#include "text/hex.h"

#include <QJsonArray>

namespace pakscope::health {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Null covers two cases: the file did not open, or HeaderSize follows no known rule.
QJsonValue ruleOf(const files::RegularFile& in, const LoadedPackage& pkg) {
    if (!in.ok()) return QJsonValue::Null;
    const RawIndex raw = ReadRawIndex(in, pkg, pkg.catalogue.count());
    const auto rule = MatchHeaderSizeRule(pkg.header, raw.bytes);
    return rule ? QJsonValue(HeaderSizeRuleName(*rule)) : QJsonValue(QJsonValue::Null);
}

}  // namespace

PackageListing ListJson(const std::filesystem::path& path, const LoadedPackage& pkg,
                        const CheckLimits& limits) {
    PackageListing listing;
    const files::RegularFile in(path);
    QJsonObject head;
    head["HeaderSize"] = qint64(pkg.header.HeaderSize);
    head["FileSize"] = qint64(pkg.header.FileSize);
    head["InfoOffset"] = qint64(pkg.header.InfoOffset);
    head["header_size_rule"] = ruleOf(in, pkg);

    // A file shorter than the info block shows the missing bytes as zeros.
    PackageInfoBlock block{};
    if (in.ok()) (void)in.readAt(block, kHeaderBytes);
    QJsonObject info;
    for (const InfoText& t : kInfoTexts)
        info[t.key] = qs(InfoTextShown(block, t));
    QJsonArray values;
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k)
        values.append(InfoValue(block, k));
    info["values"] = values;

    const StreamChecks checks = CheckStreams(in, pkg.catalogue.entries, limits);
    // The JSON has no key for a stop, so a caller must look at this flag before taking the listing
    // as whole.
    listing.stopped = !checks.complete;
    QJsonArray entries;
    for (std::size_t k = 0; k < pkg.catalogue.count(); ++k) {
        const EntryRecord& e = pkg.catalogue.entries[k];
        const std::string_view name = pkg.name(k);
        QJsonObject j;
        j["number"] = qint64(k + 1);
        j["name"] = qs(text::GbkToUtf8(name));
        if (!text::ConvertsCleanly(name))
            j["name_hex"] = qs(text::ToHex(
                std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size())));
        j["offset"] = qint64(e.Offset);
        j["length"] = qint64(e.Length);
        j["extra"] = qint64(e.Extra);
        const StreamCheck& c = checks.checks[k];
        j["stored"] = StoredName(c.stored);
        j["unpacked"] = c.unpacked ? QJsonValue(qint64(*c.unpacked)) : QJsonValue(QJsonValue::Null);
        // The state is tested before the health, because a stream the budget left out keeps the
        // default health Sound and would be listed as "sound".
        if (c.state == CheckState::BudgetReached) {
            j["stream"] = kNotChecked;
            j["reason"] = NotCheckedReason(c.state);
            ++listing.notChecked;
        } else {
            j["stream"] = HealthName(c.health);
            if (c.marked()) j["reason"] = qs(c.reason);
        }
        entries.append(j);
    }

    QJsonObject root;
    root["package"] = qs(path.string());
    root["header"] = head;
    root["info"] = info;
    root["entries"] = entries;
    listing.json = root;
    return listing;
}

}  // namespace pakscope::health

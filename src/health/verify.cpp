// The checks of verify, in the order a reader meets the package: file, header, index, each
// entry's bounds and data record, the body's layout, the streams, the names.
#include "verify.h"

#include "files/regularfile.h"
#include "package/loader.h"
#include "package/rawindex.h"
#include "streams.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "work/parallelfor.h"

#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <map>

namespace pakscope::health {

namespace {

std::string num(std::uint64_t n) {
    return std::to_string(n);
}

std::string bytes(std::uint64_t n) {
    return num(n) + (n == 1 ? " byte" : " bytes");
}

// Runs the checks over one opened package and adds what they find to the caller's report. It keeps
// references to the file, the report and the limits, so all three must outlive run(). The private
// checks share m_raw, m_indexEnd and m_inFile, which run() and bounds() fill before the others
// read them.
class Checker {
public:
    Checker(const files::RegularFile& in, VerifyReport& report, const CheckLimits& limits)
        : m_in(in), m_size(in.size()), m_report(report), m_limits(limits) {}

    void run(unsigned threads);

private:
    // `entry` counts from 0 and is empty for a finding about the whole package. Messages that name
    // another entry add 1 themselves.
    void add(Severity severity, std::optional<std::size_t> entry, std::string message) {
        m_report.findings.push_back({severity, entry, std::move(message)});
    }
    void header(const LoadedPackage& pkg);
    void index(const LoadedPackage& pkg);
    void bounds();
    void records();
    void overlaps();
    void gaps(const LoadedPackage& pkg);
    void streams(const LoadedPackage& pkg, unsigned threads);
    void names();

    const files::RegularFile& m_in;
    // Taken once, so all the checks measure against the same length.
    const std::uint64_t m_size;
    VerifyReport& m_report;
    const CheckLimits& m_limits;
    RawIndex m_raw;
    std::uint64_t m_indexEnd = 0;
    std::vector<bool> m_inFile;  // the entry's data lies inside the file, after the index
};

// The order matters: m_indexEnd must be set before bounds(), and bounds() fills m_inFile, which
// records(), overlaps() and streams() read.
void Checker::run(unsigned threads) {
    OpenedFileSource source(m_in);
    const LoadedPackage pkg = ReadPackage(source);
    if (pkg.status != LoadStatus::Ok) {
        add(Severity::Error, std::nullopt, "no \"MRPG\" magic: not a package");
        return;
    }
    // Stays false when the file cannot be opened, is too short or lacks the magic, so a caller can
    // tell such a report from one whose index was read.
    m_report.read = true;
    m_raw = ReadRawIndex(m_in, pkg, pkg.catalogue.count());
    m_report.entries = m_raw.entries.size();
    for (const RawEntry& e : m_raw.entries)
        m_report.names.push_back(e.name);
    // Widened before the sum, so a large InfoOffset cannot wrap. An InfoOffset of 240 with 1000
    // index bytes gives 1240.
    m_indexEnd = std::uint64_t(pkg.header.InfoOffset) + m_raw.bytes;

    header(pkg);
    index(pkg);
    bounds();
    records();
    overlaps();
    gaps(pkg);
    streams(pkg, threads);
    names();
    // Package-level findings first, then each entry's in the order they were found.
    std::stable_sort(m_report.findings.begin(), m_report.findings.end(),
                     [](const Finding& a, const Finding& b) {
                         // Findings on entries 2, none, 0 and 2 come out as none, 0, 2, 2. The
                         // stable sort keeps the two on entry 2 in the order they were added.
                         return a.entry.has_value() != b.entry.has_value()
                                    ? !a.entry.has_value()
                                    : a.entry.value_or(0) < b.entry.value_or(0);
                     });
}

void Checker::header(const LoadedPackage& pkg) {
    const PackageHeader& h = pkg.header;
    // A FileSize above the real size means bytes are missing, which is an error. One below it
    // means bytes are left over, which is only a warning.
    if (h.FileSize > m_size)
        add(Severity::Error, std::nullopt,
            "FileSize says " + num(h.FileSize) + ", the file holds " + num(m_size) + ": cut short");
    else if (h.FileSize < m_size)
        add(Severity::Warning, std::nullopt,
            "FileSize says " + num(h.FileSize) + ", the file holds " + num(m_size));
    // The tests exclude each other, so a bad InfoOffset is told once, by the first that fits.
    if (h.InfoOffset < kStandardInfoOffset)
        add(Severity::Error, std::nullopt,
            "InfoOffset " + num(h.InfoOffset) + " lies inside the header and info block");
    else if (h.InfoOffset > m_size)
        add(Severity::Error, std::nullopt,
            "InfoOffset " + num(h.InfoOffset) + " lies past the end of the file");
    else if (h.InfoOffset != kStandardInfoOffset)
        add(Severity::Warning, std::nullopt, "InfoOffset is " + num(h.InfoOffset) + ", not 240");
}

// The first chain tells at most one reason why the index has no sound end. The two limits after it
// are tested apart, as they concern how much of the index is kept.
void Checker::index(const LoadedPackage& pkg) {
    const PackageHeader& h = pkg.header;
    if (pkg.indexSource == IndexSource::FileEnd) {
        // The test on InfoOffset keeps this quiet when the index would start at or past the file's
        // end, as header() already tells an InfoOffset past it.
        add(Severity::Error, std::nullopt, "the index runs past the end of the file");
    } else if (pkg.indexSource == IndexSource::None && h.InfoOffset < m_size) {
        add(Severity::Error, std::nullopt,
            "no index length: neither HeaderSize nor the first entry's Offset gives one inside "
            "the file");
    } else if (pkg.walkEnd == WalkEnd::Truncated) {
        // count() is the number of entries read whole, so the broken one is the next, counted from
        // 1: after 4 whole entries it is entry 5.
        add(Severity::Error, std::nullopt,
            "the index ends inside its entry " + num(pkg.catalogue.count() + 1) +
                ", which runs past the index");
    }
    if (pkg.walkEnd == WalkEnd::EntryLimit)
        add(Severity::Warning, std::nullopt,
            "the index is cut at " + num(kMaxEntries) + " entries, the most a package may list");
    if (pkg.walkEnd == WalkEnd::PoolFull)
        add(Severity::Warning, std::nullopt,
            "the index is cut at " + num(pkg.catalogue.count()) + " entries: the names fill the " +
                num(kNamePoolBytes / 1024) + " KiB name pool");

    m_report.rule = MatchHeaderSizeRule(h, m_raw.bytes);
    // The note needs an index walked to its end, with a length that came from the package itself.
    // Otherwise the index end is not known well enough to hold HeaderSize against it.
    if (!m_report.rule && pkg.walkEnd == WalkEnd::IndexEnd &&
        pkg.indexSource != IndexSource::FileEnd && pkg.indexSource != IndexSource::None) {
        const std::uint64_t end = m_indexEnd;
        // With an index end of 1240 the message offers 1232 and 1236. The min() keeps a very small
        // end from wrapping below zero.
        add(Severity::Note, std::nullopt,
            "HeaderSize " + num(h.HeaderSize) + " follows no convention (index end - 8 = " +
                num(end - std::min<std::uint64_t>(end, 8)) +
                ", index end - 4 = " + num(end - std::min<std::uint64_t>(end, 4)) + ", or 0)");
    }
}

// Gives each entry at most one finding, and sets m_inFile only for those with none, so later
// checks can read their ranges without testing the file's size again.
void Checker::bounds() {
    m_inFile.assign(m_raw.entries.size(), false);
    for (std::size_t k = 0; k < m_raw.entries.size(); ++k) {
        const RawEntry& e = m_raw.entries[k];
        // The sum is made in 64 bits, so an Offset near the top of its range cannot wrap back into
        // the file.
        const std::uint64_t end = std::uint64_t(e.Offset) + e.Length;
        if (e.Offset > m_size) {
            add(Severity::Error, k,
                "its data starts past the end of the file (Offset " + num(e.Offset) + ")");
        } else if (end > m_size) {
            // For a file of 1000 bytes, Offset 990 and Length 30 end at 1020, which is told as 20
            // bytes past the end.
            add(Severity::Error, k,
                "its data runs " + bytes(end - m_size) + " past the end of the file (Offset " +
                    num(e.Offset) + ", Length " + num(e.Length) + ")");
        } else if (e.Length > 0 && e.Offset < m_indexEnd) {
            // An empty entry covers no bytes, so its Offset may point into the header or the index
            // without a finding.
            add(Severity::Error, k,
                "its data lies inside the header or the index (Offset " + num(e.Offset) + ")");
        } else {
            m_inFile[k] = true;
        }
    }
}

// The data record before each entry's data: NameLength, the Name field, DataLength.
void Checker::records() {
    std::vector<std::uint8_t> head;
    for (std::size_t k = 0; k < m_raw.entries.size(); ++k) {
        const RawEntry& e = m_raw.entries[k];
        if (!m_inFile[k]) continue;
        // The 8 is the two four-byte words around the name field. A nameLength of 6 needs 14
        // bytes, so with the index ending at 1240 the data can start at 1254 at the earliest.
        const std::uint64_t need = std::uint64_t(e.nameLength) + 8;
        // The first test keeps `Offset - need` from wrapping in the second.
        if (e.Offset < need || e.Offset - need < m_indexEnd) {
            add(Severity::Error, k,
                "its data record cannot lie before its data: Offset " + num(e.Offset) +
                    " leaves no room for " + bytes(need) + " after the index");
            continue;
        }
        head.resize(std::size_t(need));
        // A short read counts as a failure too, because the rest of `head` would still hold bytes
        // of an earlier record.
        if (m_in.readAt(head, e.Offset - need) != std::int64_t(need)) {
            add(Severity::Error, k, "its data record cannot be read");
            continue;
        }
        std::vector<std::string> wrong;
        if (const std::uint32_t l = GetWord(head, 0); l != e.nameLength)
            wrong.push_back("NameLength " + num(l) + ", not " + num(e.nameLength));
        // The whole name field is compared, including what follows the name in it. The cast is
        // needed because a plain char may be signed, and GBK bytes above 0x7F would then never
        // equal the bytes read.
        if (!std::equal(e.nameField.begin(), e.nameField.end(), head.begin() + 4,
                        [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }))
            wrong.push_back("another name");
        // DataLength is the last word of the record, right before the data.
        if (const std::uint32_t n = GetWord(head, head.size() - 4); n != e.Length)
            wrong.push_back("DataLength " + num(n) + ", not Length " + num(e.Length));
        if (wrong.empty()) continue;
        std::string message = "its data record disagrees with the index: ";
        // All the differences of one record go into a single finding, joined by commas.
        for (std::size_t i = 0; i < wrong.size(); ++i)
            message += (i ? ", " : "") + wrong[i];
        add(Severity::Error, k, message);
    }
}

// Entries whose data shares bytes, each told once on the later entry, naming the earlier.
void Checker::overlaps() {
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < m_raw.entries.size(); ++k)
        if (m_inFile[k] && m_raw.entries[k].Length > 0) order.push_back(k);
    // Sorted by where the data starts, with the index deciding between equal offsets, so the
    // outcome does not depend on how the sort treats ties.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return m_raw.entries[a].Offset != m_raw.entries[b].Offset
                   ? m_raw.entries[a].Offset < m_raw.entries[b].Offset
                   : a < b;
    });
    std::map<std::size_t, std::size_t> told;  // later entry -> earliest entry it overlaps
    std::optional<std::size_t> reach;         // the entry whose data reaches furthest so far
    auto end = [&](std::size_t k) {
        return std::uint64_t(m_raw.entries[k].Offset) + m_raw.entries[k].Length;
    };
    // Comparing with the furthest-reaching entry is enough: if any entry before this one in the
    // order overlaps it, that one does too. With data at 100-200, 120-130 and 150-160, the third
    // is held against the first, not the second, and the overlap is found.
    for (const std::size_t k : order) {
        if (reach && m_raw.entries[k].Offset < end(*reach)) {
            // Later and earlier go by place in the index, not in the file, so the finding may land
            // on the entry whose data comes first.
            const std::size_t later = std::max(k, *reach), earlier = std::min(k, *reach);
            const auto [it, fresh] = told.emplace(later, earlier);
            // One entry may be met several times; it keeps a single finding, naming the lowest
            // entry met.
            if (!fresh) it->second = std::min(it->second, earlier);
        }
        if (!reach || end(k) > end(*reach)) reach = k;
    }
    for (const auto& [later, earlier] : told)
        add(Severity::Error, later, "its data overlaps entry " + num(earlier + 1) + "'s");
}

// Bytes no record claims: between the index and the records, between records, after the last.
// An entry cut short by the file's end claims what is left of it. Past an index cut short the
// layout is unknown, so nothing is said.
void Checker::gaps(const LoadedPackage& pkg) {
    // An index that reaches past the file's end leaves no body to measure.
    if (pkg.walkEnd != WalkEnd::IndexEnd || m_indexEnd > m_size) return;
    struct Span {
        std::uint64_t start, end;
        std::size_t k;
        bool record;  // the span starts at the data record, not at the data
    };
    std::vector<Span> spans;
    for (std::size_t k = 0; k < m_raw.entries.size(); ++k) {
        const RawEntry& e = m_raw.entries[k];
        const std::uint64_t need = std::uint64_t(e.nameLength) + 8;
        // m_inFile is not used here, since it would drop entries the file's end cuts short, and
        // what is left of their data would then show up as unclaimed bytes.
        if (e.Offset > m_size || (e.Length > 0 && e.Offset < m_indexEnd)) continue;
        // The same room test as in records(). Where the record cannot fit, the entry claims its
        // data alone.
        const bool recordFits = e.Offset >= need && e.Offset - need >= m_indexEnd;
        spans.push_back({recordFits ? e.Offset - need : e.Offset,
                         std::min<std::uint64_t>(m_size, std::uint64_t(e.Offset) + e.Length), k,
                         recordFits});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.start != b.start ? a.start < b.start : a.k < b.k;
    });
    // The first byte not yet claimed. With the index ending at 1240 and spans 1240-1300 and
    // 1310-1400, it moves to 1300, and the second entry is told a gap of 10 bytes.
    std::uint64_t expected = m_indexEnd;
    for (const Span& s : spans) {
        if (s.start > expected)
            add(Severity::Note, s.k,
                "a gap of " + bytes(s.start - expected) + " before its data" +
                    (s.record ? " record" : ""));
        // A span lying inside an earlier one must not move the mark back, or the next span would
        // be told a gap that is not there.
        expected = std::max(expected, s.end);
    }
    if (m_size > expected)
        add(Severity::Warning, std::nullopt,
            bytes(m_size - expected) +
                (spans.empty() ? " after the index" : " after the last record"));
}

void Checker::streams(const LoadedPackage& pkg, unsigned threads) {
    // Entries outside the file were told by bounds(); their streams are not looked at.
    std::vector<EntryRecord> entries = pkg.catalogue.entries;
    // Brought to the length of m_raw, so that index k means the same entry in `entries`, m_inFile
    // and the results.
    entries.resize(m_raw.entries.size());
    // An entry that failed bounds() becomes an empty range instead of being removed, which keeps
    // the numbering. All such entries share one range, so they cost a single check.
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (!m_inFile[k]) entries[k].Offset = entries[k].Length = 0;
    const StreamChecks checks = CheckStreams(m_in, entries, m_limits, threads);
    // Entries a stop left unjudged get no finding of their own; this flag is the only sign of
    // them.
    m_report.stopped = !checks.complete;
    for (std::size_t k = 0; k < checks.checks.size(); ++k) {
        const StreamCheck& c = checks.checks[k];
        // Such a stream keeps the health Sound, so the switch below adds nothing more for it.
        if (c.state == CheckState::BudgetReached) add(Severity::Warning, k, kBudgetReachedFinding);
        switch (c.health) {
        case StreamHealth::Sound:
            break;
        case StreamHealth::Trailing:
            add(Severity::Warning, k, c.reason);
            break;
        case StreamHealth::Damaged:
        case StreamHealth::CutShort:
            add(Severity::Error, k, c.reason);
            break;
        case StreamHealth::Unreadable:
            add(Severity::Error, k, "its data cannot be read (" + c.reason + ")");
            break;
        }
    }
}

void Checker::names() {
    // The keys are views into the names held by m_raw, which must not change while the map is in
    // use.
    std::map<std::string_view, std::size_t> first;
    for (std::size_t k = 0; k < m_raw.entries.size(); ++k) {
        const RawEntry& e = m_raw.entries[k];
        // Empty names are not compared with each other, so two of them give two "empty name"
        // findings and no duplicate.
        if (e.name.empty()) {
            add(Severity::Warning, k, "empty name");
        } else {
            if (!text::GbkFileName(e.name)) add(Severity::Warning, k, "not a plain file name");
            // emplace leaves the first holder of a name in place: if entries 2, 5 and 7 share one,
            // both 5 and 7 are told of entry 2.
            if (const auto [it, fresh] = first.emplace(e.name, k); !fresh)
                add(Severity::Warning, k, "the same name as entry " + num(it->second + 1));
            if (!text::ConvertsCleanly(e.name))
                add(Severity::Warning, k, "the name is not valid GBK");
        }
        if (e.name.size() > kMaxNameBytes)
            add(Severity::Warning, k,
                "its name of " + bytes(e.name.size()) + " is longer than readers keep (255)");
        // A name of 5 bytes should fill a field of 6. An empty name is held to the same rule and
        // needs a field of 1.
        if (e.nameLength != e.name.size() + 1)
            add(Severity::Note, k,
                "its name field of " + bytes(e.nameLength) + " is not the name and one NUL");
    }
}

}  // namespace

const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        break;
    }
    return "note";
}

std::size_t VerifyReport::count(Severity severity) const {
    return std::size_t(std::count_if(findings.begin(), findings.end(),
                                     [&](const Finding& f) { return f.severity == severity; }));
}

// Failures come back as findings, with `read` left false, so each call yields a report whatever
// state the file is in.
VerifyReport VerifyPackage(const std::filesystem::path& path, unsigned threads,
                           const CheckLimits& limits) {
    VerifyReport report;
    report.package = path.string();
    const files::RegularFile in(path);
    if (!in.ok()) {
        const std::string why =
            in.problem() == files::RegularFile::Problem::NotRegular
                ? "not a regular file"
                : std::string("cannot open: ") + std::strerror(in.errorNumber());
        report.findings.push_back({Severity::Error, std::nullopt, why});
        return report;
    }
    // Checker reads the header first, so a file too small to hold one is turned away here.
    if (in.size() < kHeaderBytes) {
        report.findings.push_back({Severity::Error, std::nullopt,
                                   "shorter than the 16-byte header (" + bytes(in.size()) + ")"});
        return report;
    }
    Checker(in, report, limits).run(threads);
    return report;
}

// Reports come back in the order of `paths`, whichever package finishes first. Each package gets
// its own budget of unpacked bytes, since CheckStreams() makes a new one for each run.
std::vector<VerifyReport> VerifyPackages(const std::vector<std::filesystem::path>& paths,
                                         unsigned threads, const CheckLimits& limits) {
    threads = work::ThreadCount(threads);
    std::vector<VerifyReport> reports(paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        reports[k].package = paths[k].string();
        // VerifyPackage() replaces the whole report, so the flag survives only for packages a stop
        // kept from being started.
        reports[k].stopped = true;  // until it is checked
    }
    // A single package gets all the threads for its streams. With several, the threads go to the
    // packages and each checks its streams on one, so the two levels do not multiply.
    if (paths.size() == 1) {
        reports[0] = VerifyPackage(paths[0], threads, limits);
        return reports;
    }
    work::ParallelFor(paths.size(), {threads, [&limits] { return limits.stopped(); }},
                      [&](std::size_t k) { reports[k] = VerifyPackage(paths[k], 1, limits); });
    return reports;
}

// `read` and `stopped` are not written out, so a caller that needs them must take them from the
// reports.
QJsonArray VerifyJson(const std::vector<VerifyReport>& reports) {
    QJsonArray out;
    for (const VerifyReport& r : reports) {
        QJsonArray findings;
        for (const Finding& f : r.findings) {
            QJsonObject o;
            o["severity"] = SeverityName(f.severity);
            // Counted from 1, as in the messages, so index 0 goes out as 1; null marks a finding
            // about the whole package.
            o["entry"] = f.entry ? QJsonValue(qint64(*f.entry + 1)) : QJsonValue(QJsonValue::Null);
            o["message"] = QString::fromStdString(f.message);
            findings.append(o);
        }
        QJsonObject o;
        o["package"] = QString::fromStdString(r.package);
        o["entries"] = qint64(r.entries);
        o["header_size_rule"] =
            r.rule ? QJsonValue(HeaderSizeRuleName(*r.rule)) : QJsonValue(QJsonValue::Null);
        o["findings"] = findings;
        out.append(o);
    }
    return out;
}

}  // namespace pakscope::health

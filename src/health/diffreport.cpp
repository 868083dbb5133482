// The diff of two packages as lines and as JSON.
#include "diff.h"

#include "package/describe.h"
#include "text/gbk.h"
#include "text/hex.h"

#include <QJsonArray>
#include <QJsonObject>

namespace pakscope::health {

namespace {

// The text becomes UTF-8 before `shown` sees it, so a TextShower never meets GBK bytes. An empty
// `shown` leaves the converted text as it is.
std::string decoded(std::string_view gbk, const TextShower& shown) {
    const std::string utf8 = text::GbkToUtf8(gbk);
    return shown ? shown(utf8) : utf8;
}

std::string quoted(std::string_view gbk, const TextShower& shown) {
    return "\"" + decoded(gbk, shown) + "\"";
}

// Only a Text value goes through `shown` and gets quotes. Numbers are plain decimals and bytes are
// bare hex. A Number field F going from 3 to 5 gives `F: 3 -> 5`.
std::string fieldLine(const FieldChange& c, const TextShower& shown) {
    std::string a, b;
    switch (c.kind) {
    case FieldChange::Kind::Number:
        a = std::to_string(c.numberA);
        b = std::to_string(c.numberB);
        break;
    case FieldChange::Kind::Text:
        a = quoted(c.bytesA, shown);
        b = quoted(c.bytesB, shown);
        break;
    case FieldChange::Kind::Bytes:
        // The cast views the same chars as unsigned bytes, with no copy.
        a = text::ToHex({reinterpret_cast<const std::uint8_t*>(c.bytesA.data()), c.bytesA.size()});
        b = text::ToHex({reinterpret_cast<const std::uint8_t*>(c.bytesB.data()), c.bytesB.size()});
        break;
    }
    return c.field + ": " + a + " -> " + b;
}

// Builds the line left to right, with the brackets holding all but the extra values. A moved entry
// x with a = 0 and b = 2 gives `moved: "x" (A 0, B 2)`: positions are printed as stored, with
// nothing added.
std::string entryLine(const EntryChange& c, const TextShower& shown) {
    std::string line = std::string(ChangeName(c.kind)) + ": " + quoted(c.name, shown) + " (";
    if (c.a) line += "A " + std::to_string(*c.a);
    // The comma needs both sides, so an entry with a position in A alone reads `(A 3)`.
    if (c.a && c.b) line += ", ";
    if (c.b) line += "B " + std::to_string(*c.b);
    if (c.kind == EntryChangeKind::StoredDifferently) line += "; " + c.storedA + " -> " + c.storedB;
    if (!c.note.empty()) line += "; " + c.note;
    line += ")";
    if (c.kind == EntryChangeKind::Extra)
        line += ": " + SignedDecimal(c.extraA) + " -> " + SignedDecimal(c.extraB);
    return line;
}

// The size is passed because a string_view need not end in NUL, and a NUL inside the bytes must
// not cut the text.
QString fromBytes(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString hexOf(std::string_view bytes) {
    return fromBytes(
        text::ToHex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

// A GBK text as UTF-8, with its bytes in hex under `hexKey` when they do not convert cleanly.
void putText(QJsonObject& o, const char* key, const char* hexKey, std::string_view gbk) {
    o.insert(key, fromBytes(text::GbkToUtf8(gbk)));
    // The hex keeps what the conversion may lose. The key is left out for clean text, so its
    // presence tells a reader that the text beside it is not exact.
    if (!text::ConvertsCleanly(gbk)) o.insert(hexKey, hexOf(gbk));
}

QJsonObject fieldJson(const FieldChange& c) {
    QJsonObject o{{"field", fromBytes(c.field)}};
    switch (c.kind) {
    case FieldChange::Kind::Number:
        // QJsonValue has no unsigned constructor, so the cast names the integer one to use.
        o.insert("a", qint64(c.numberA));
        o.insert("b", qint64(c.numberB));
        break;
    case FieldChange::Kind::Text:
        putText(o, "a", "a_hex", c.bytesA);
        putText(o, "b", "b_hex", c.bytesB);
        break;
    case FieldChange::Kind::Bytes:
        // Here the hex stands under "a" and "b" themselves; "a_hex" and "b_hex" belong to Text
        // fields alone.
        o.insert("a", hexOf(c.bytesA));
        o.insert("b", hexOf(c.bytesB));
        break;
    }
    return o;
}

// A missing position becomes null, so entryJson() gives both "a" and "b" for every kind of change.
QJsonValue position(const std::optional<std::size_t>& at) {
    return at ? QJsonValue(qint64(*at)) : QJsonValue(QJsonValue::Null);
}

QJsonObject entryJson(const EntryChange& c) {
    QJsonObject o{{"change", ChangeName(c.kind)}, {"a", position(c.a)}, {"b", position(c.b)}};
    putText(o, "name", "name_hex", c.name);
    if (c.kind == EntryChangeKind::StoredDifferently) {
        o.insert("stored_a", fromBytes(c.storedA));
        o.insert("stored_b", fromBytes(c.storedB));
    }
    if (c.kind == EntryChangeKind::Extra) {
        // The 32 bits are read as signed before they are widened: 0xFFFFFFFF goes out as -1, not
        // as 4294967295.
        o.insert("extra_a", qint64(std::int32_t(c.extraA)));
        o.insert("extra_b", qint64(std::int32_t(c.extraB)));
    }
    if (!c.note.empty()) o.insert("note", fromBytes(c.note));
    return o;
}

}  // namespace

// Both reports take their words from here, so a change of wording alters the "change" value of the
// JSON as well as the lines. Extra leaves the switch by break and shares the last return.
const char* ChangeName(EntryChangeKind kind) {
    switch (kind) {
    case EntryChangeKind::OnlyInA:
        return "only in A";
    case EntryChangeKind::OnlyInB:
        return "only in B";
    case EntryChangeKind::Moved:
        return "moved";
    case EntryChangeKind::ContentChanged:
        return "content changed";
    case EntryChangeKind::StoredDifferently:
        return "same content, stored differently";
    case EntryChangeKind::NotChecked:
        return kNotChecked;
    case EntryChangeKind::Extra:
        break;
    }
    return "extra changed";
}

// Field lines come before entry lines, each group in the order the diff holds it. A diff with
// neither gives an empty vector.
std::vector<std::string> DiffLines(const PackageDiff& diff, const TextShower& shown) {
    std::vector<std::string> lines;
    for (const FieldChange& c : diff.fields)
        lines.push_back(fieldLine(c, shown));
    for (const EntryChange& c : diff.entries)
        lines.push_back(entryLine(c, shown));
    return lines;
}

// No TextShower is taken, so names and texts go out as converted, without the changes DiffLines()
// may make for display. "fields" and "entries" are present even when they are empty.
QJsonDocument DiffJson(const PackageDiff& diff, const std::string& pathA,
                       const std::string& pathB) {
    QJsonArray fields, entries;
    for (const FieldChange& c : diff.fields)
        fields.append(fieldJson(c));
    for (const EntryChange& c : diff.entries)
        entries.append(entryJson(c));
    return QJsonDocument(QJsonObject{{"a", fromBytes(pathA)},
                                     {"b", fromBytes(pathB)},
                                     {"same", diff.same()},
                                     {"fields", fields},
                                     {"entries", entries}});
}

}  // namespace pakscope::health

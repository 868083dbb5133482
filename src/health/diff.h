#pragma once
// What changed between two packages A and B: the header figures, the info block, and the
// entries, matched by name (GBK bytes; the k-th entry of a name in A with the k-th of that name
// in B). Entries are numbered from 1, as in the grid.
//
// One line per change (DiffLines), in this order:
//   HeaderSize: 1234 -> 1238                       header figures (decimal)
//   software_name: "甲" -> "乙"                    info texts, keys as in the manifest
//   values[2]: 0 -> 5                              the five numbers, from 1
//   info raw bytes 176..179: 00000001 -> 00000005  other block bytes (block offsets, hex)
//   only in A: "a.bmp" (A 3)
//   only in B: "b.txt" (B 5)
//   moved: "e.txt" (A 6, B 7)
//   content changed: "c.txt" (A 4, B 4)
//   same content, stored differently: "d.txt" (A 5, B 5; gzip -> plain)
//   extra changed: "f" (A 8, B 8): 0 -> 5
//   not checked: "g.txt" (A 9, B 9; budget reached)
// A stream that does not decompress adds "; A's stream does not decompress (REASON), stored
// bytes compared" inside the brackets. Identical packages give no lines.
//
// Content is compared after decompression (gzip entries, stored bytes starting 1F 8B); stored
// bytes are compared first, and only entries whose stored bytes differ are decompressed and
// hashed, in pieces, on worker threads. "moved" marks the matched entries outside a longest
// run that keeps its order in both packages, so one entry added or removed moves nothing else.
// Pairs over the same bytes are compared once, and each side's distinct (Offset, Length) is
// decompressed once. All streams together decompress at most the budget of the limits; the
// pairs whose content it leaves unknown are "not checked".

#include "package/loader.h"
#include "streams.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::health {

enum class DiffStatus { Compared, AUnreadable, BUnreadable };

// One header or info-block field that differs.
struct FieldChange {
    enum class Kind { Number, Text, Bytes };
    Kind kind = Kind::Number;
    std::string field;  // "HeaderSize", "software_name", "values[2]", "info raw bytes 176..179"
    std::int64_t numberA = 0, numberB = 0;  // Number
    std::string bytesA, bytesB;             // Text: GBK bytes up to the NUL; Bytes: raw bytes
};

enum class EntryChangeKind {
    OnlyInA,
    OnlyInB,
    Moved,
    ContentChanged,
    StoredDifferently,
    Extra,
    NotChecked,  // the budget of decompressed bytes ran out before the content was compared
};

// One difference of one entry; an entry may have several.
struct EntryChange {
    EntryChangeKind kind = EntryChangeKind::ContentChanged;
    std::string name;                      // GBK bytes
    std::optional<std::size_t> a, b;       // positions from 1 in A and in B
    std::string storedA, storedB;          // StoredDifferently: "gzip" / "plain"
    std::uint32_t extraA = 0, extraB = 0;  // Extra (shown signed)
    std::string note;  // streams that did not decompress, bytes past the end (English)
};

struct PackageDiff {
    DiffStatus status = DiffStatus::Compared;
    std::string reason;  // why a package could not be read (English), when not Compared
    LoadStatus loadStatus = LoadStatus::Ok;  // of the unreadable side
    OpenError openError;                     // of the unreadable side, for CannotOpen
    WalkEnd walkEndA = WalkEnd::IndexEnd, walkEndB = WalkEnd::IndexEnd;
    std::size_t countA = 0, countB = 0;
    std::vector<FieldChange> fields;
    std::vector<EntryChange> entries;  // only in A, only in B, then matched entries in A order
    bool stopped = false;  // the stop flag ended the comparison: the report is not whole

    // Matched entries whose content the budget left unknown.
    [[nodiscard]] std::size_t notChecked() const {
        return std::size_t(std::count_if(entries.begin(), entries.end(), [](const EntryChange& c) {
            return c.kind == EntryChangeKind::NotChecked;
        }));
    }
    // No difference found, and nothing left unchecked.
    [[nodiscard]] bool same() const {
        return status == DiffStatus::Compared && fields.empty() && entries.empty();
    }
};

// Compares the packages at a and b within `limits`; never throws. `threads` 0: one per core.
[[nodiscard]] PackageDiff DiffPackages(const std::filesystem::path& a,
                                       const std::filesystem::path& b, unsigned threads = 0,
                                       const CheckLimits& limits = {});

// Turns decoded (UTF-8) names and texts into what is shown; the CLI escapes control bytes.
using TextShower = std::function<std::string(std::string_view)>;

// "content changed", "only in A", ...: the words that open a line and name the change in JSON.
[[nodiscard]] const char* ChangeName(EntryChangeKind kind);

// The report as lines (see above); empty for a Compared diff with no change.
[[nodiscard]] std::vector<std::string> DiffLines(const PackageDiff& diff,
                                                 const TextShower& shown = nullptr);

// The report as JSON:
//   {"a": PATH, "b": PATH, "same": BOOL,
//    "fields":  [{"field": NAME, "a": VALUE, "b": VALUE}, ...]
//    "entries": [{"change": WORDS, "name": TEXT, ["name_hex": HEX,] "a": N | null,
//                 "b": N | null, ...}, ...]}
// Numbers are JSON numbers, texts UTF-8 strings, raw bytes lower-case hex. A name that does not
// convert cleanly from GBK also has name_hex. "same content, stored differently" adds
// "stored_a" / "stored_b"; "extra changed" adds "extra_a" / "extra_b"; a note adds "note"
// ("budget reached" for "not checked").
[[nodiscard]] QJsonDocument DiffJson(const PackageDiff& diff, const std::string& pathA,
                                     const std::string& pathB);

}  // namespace pakscope::health

#pragma once
// Verify: every problem of a package's layout, its streams and its names as a finding with a
// severity. A damaged package is never given up on early: whatever can still be checked is.
//
//   error    readers will not get the entry or the package as it was meant (data past the end,
//            a damaged stream, a package cut short), or the index no longer describes the
//            records every writer lays down (a record that disagrees with its entry or has no
//            room before its data, entries whose data overlap)
//   warning  readers get it, but something is off (stray bytes, names that cannot become
//            files, a stream not checked because the budget of decompressed bytes ran out)
//   note     a fact of the layout worth knowing that harms nobody (gaps, a HeaderSize that
//            follows no convention, a name field longer than its name)

#include "package/headersize.h"
#include "streams.h"

#include <QJsonArray>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pakscope::health {

enum class Severity { Error, Warning, Note };

// "error", "warning", "note".
[[nodiscard]] const char* SeverityName(Severity severity);

struct Finding {
    Severity severity = Severity::Error;
    std::optional<std::size_t> entry;  // the entry it concerns (0-based catalogue index)
    std::string message;               // English, without the entry's label

    bool operator==(const Finding&) const = default;
};

struct VerifyReport {
    std::string package;                 // the path as given
    std::vector<Finding> findings;       // package-level first, then by entry
    std::size_t entries = 0;             // the entries a reader lists
    std::vector<std::string> names;      // their GBK names, for labels
    bool read = false;                   // the header was read (false: one error says why)
    std::optional<HeaderSizeRule> rule;  // the HeaderSize convention followed
    bool stopped = false;                // the run was stopped: the findings are not all there are

    [[nodiscard]] std::size_t count(Severity severity) const;
};

// The finding of a stream left unchecked when the budget ran out: "not checked: budget reached".
inline constexpr const char* kBudgetReachedFinding = "not checked: budget reached";

// Checks one package; its gzip streams over `threads` threads (0: every core), within
// `limits` (each package has the whole budget of decompressed bytes to itself).
[[nodiscard]] VerifyReport VerifyPackage(const std::filesystem::path& path, unsigned threads = 0,
                                         const CheckLimits& limits = {});

// Checks many packages over `threads` threads (0: every core), one package per thread at a time;
// a single package has its streams spread instead. Reports in the order of `paths`; after a
// stop, the packages not begun have empty reports marked stopped.
[[nodiscard]] std::vector<VerifyReport>
VerifyPackages(const std::vector<std::filesystem::path>& paths, unsigned threads = 0,
               const CheckLimits& limits = {});

// The reports as --json gives them: [{"package": PATH, "entries": N, "header_size_rule": RULE or
// null, "findings": [{"severity": ..., "entry": N (from 1) or null, "message": TEXT}, ...]}, ...]
[[nodiscard]] QJsonArray VerifyJson(const std::vector<VerifyReport>& reports);

}  // namespace pakscope::health

/*
 * Turns verify's reports into lines of text: one function words a single finding, the other closes
 * a package with its summary. Both start with the package's path, so lines of several packages can
 * be told apart. Paths, entry names and messages go through Shown before they are joined in.
 */
#include "verify_messages.h"

#include "messages.h"
#include "package/headersize.h"
#include "shown.h"
#include "text/gbk.h"

namespace pakscope::cli {

namespace {

// Plural by adding an s: 0 gives "0 errors", 1 gives "1 error". A word like "entry" does not fit
// this and is spelled out by the caller.
std::string counted(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string FindingLine(const health::VerifyReport& report, const health::Finding& finding) {
    std::string line = Shown(report.package) + ": " + health::SeverityName(finding.severity) + ": ";
    if (finding.entry) {
        const std::size_t k = *finding.entry;
        // Entries are counted from 0 in the report and from 1 in the text, so index 0 reads "entry
        // 1".
        line += "entry " + std::to_string(k + 1);
        // A finding may point past the names the report holds; it then shows the number alone.
        if (k < report.names.size())
            line += " (\"" + Shown(text::GbkToUtf8(report.names[k])) + "\")";
        line += ": ";
    }
    return line + Shown(finding.message) + "\n";
}

std::string VerifySummary(const health::VerifyReport& report) {
    std::string line = Shown(report.package) + ": ";
    if (report.read) {
        line += report.entries == 1 ? std::string("1 entry")
                                    : std::to_string(report.entries) + " entries";
        line += std::string(", HeaderSize ") +
                (report.rule ? HeaderSizeRuleName(*report.rule) : "follows no convention");
    } else {
        line += "not read";
    }
    if (report.findings.empty()) return line + ": sound\n";
    return line + ": " + counted(report.count(health::Severity::Error), "error") + ", " +
           counted(report.count(health::Severity::Warning), "warning") + ", " +
           counted(report.count(health::Severity::Note), "note") + "\n";
}

}  // namespace pakscope::cli

#pragma once
// The words of verify, apart from the other messages: they need the verify report, which the
// commands that start without Qt do not link.

#include "health/verify.h"

#include <string>

namespace pakscope::cli {

// Verify (standard output): "PATH: SEVERITY: [entry N ("NAME"): ]MESSAGE", and the package's
// summary "PATH: N entries, HeaderSize RULE: E errors, W warnings, N notes" (or ": sound").
[[nodiscard]] std::string FindingLine(const health::VerifyReport& report,
                                      const health::Finding& finding);
[[nodiscard]] std::string VerifySummary(const health::VerifyReport& report);

}  // namespace pakscope::cli

#pragma once
// What the plan's writer and its preparation share: a failed run said as a WriteResult, and the
// name an item goes by in messages.

#include "packageplan.h"
#include "regularfile.h"

#include <string>

namespace pakscope::builder {

inline WriteResult failed(WriteResult::Status status, std::size_t item, std::string message,
                          ItemProblem problem = ItemProblem::None, std::string detail = {}) {
    WriteResult r;
    r.status = status;
    r.failedItem = item;
    r.problem = problem;
    r.message = std::move(message);
    r.detail = std::move(detail);
    return r;
}

// A loose file refused when it is opened: not a regular file, or not to be opened at all.
inline WriteResult refusedFile(std::size_t item, const RegularFile& in,
                               const std::filesystem::path& path, std::string label) {
    return failed(WriteResult::Status::ItemFailed, item, DescribeRefusal(in, path),
                  in.problem() == RegularFile::Problem::NotRegular ? ItemProblem::NotRegular
                                                                   : ItemProblem::CannotOpen,
                  std::move(label));
}

inline const std::string& labelOf(const PlanItem& item) {
    return item.label.empty() ? item.Name : item.label;
}

}  // namespace pakscope::builder

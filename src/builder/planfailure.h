#pragma once
// What the plan's writer and its preparation share: a failed run said as a WriteResult, and the
// name an item goes by in messages.

#include "packageplan.h"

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

inline const std::string& labelOf(const PlanItem& item) {
    return item.label.empty() ? item.Name : item.label;
}

}  // namespace pakscope::builder

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pakscope::cli {

// pakscope-cli build OUT ITEM ... [options]; args are those after "build".
int BuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pakscope::cli

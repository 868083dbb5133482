#include "regularfile.h"

#include <cstring>

namespace pakscope::builder {

// Words a refusal for messages: the wrong kind of file, or one that cannot be opened, with the
// system's reason when an error number is known.
std::string DescribeRefusal(const RegularFile& file, const std::filesystem::path& path) {
    if (file.problem() == RegularFile::Problem::NotRegular)
        return "not a regular file (a pipe, device or folder): " + path.string();
    return "cannot open " + path.string() +
           (file.errorNumber() == 0 ? "" : ": " + std::string(std::strerror(file.errorNumber())));
}

}  // namespace pakscope::builder

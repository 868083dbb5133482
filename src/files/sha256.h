#pragma once
// The SHA-256 of a file's content, as lower-case hex.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pakscope::files {

// Reads the file in pieces (keepGoing asked before each); nullopt when it can't be read or was
// stopped.
[[nodiscard]] std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                                    const std::function<bool()>& keepGoing = {});

}  // namespace pakscope::files

#pragma once
// The commands of pakscope-cli. Each reads its own arguments (those after the command word)
// and returns the exit status.

#include "health/streams.h"
#include "package/loader.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pakscope::cli {

using Arguments = std::vector<std::string>;

int ListCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int DumpCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int ExtractCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int BuildCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int UnpackCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int PackCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int WidthsCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int PictureCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int DiffCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int VerifyCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int GrepCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int TextCommand(const Arguments& args, std::ostream& out, std::ostream& err);
int ThumbnailCommand(const Arguments& args, std::ostream& out, std::ostream& err);
// list --json, once the line is read.
int ListJsonCommand(const std::string& path, const health::CheckLimits& limits, std::ostream& out,
                    std::ostream& err);

// The package for list, dump and extract; nullopt after saying why it cannot be read. An
// index cut at a capacity is told as a warning.
[[nodiscard]] std::optional<LoadedPackage> OpenPackage(const std::string& path, std::ostream& err);
// Entry `number` (from 1) of the package, for dump, text and picture; nullopt after saying why
// it cannot be had.
[[nodiscard]] std::optional<EntryRecord> OpenEntry(const std::string& path, std::size_t number,
                                                   std::ostream& err);

}  // namespace pakscope::cli

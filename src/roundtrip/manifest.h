#pragma once
// The manifest of an unpacked package, DIR/pakscope.json (UTF-8, keys in alphabetical order,
// pretty-printed):
//
//   version        1
//   header         HeaderSize, FileSize, InfoOffset as read; header_size_rule "index-8",
//                  "index-4" or "zero" (what pack writes: 240 + I - 8, 240 + I - 4, 0)
//   info           internal_name, software_name, internal_code, publisher, description (text),
//                  values (five integers), raw (the 224 block bytes as hex)
//   entries        in package order: name (name_hex when GBK does not convert it cleanly),
//                  file, extra, stored ("gzip" / "plain"), size, sha256 (content),
//                  stored_sha256 and, for gzip, stored_file (the stored bytes under .pakscope/);
//                  with --pictures, for ".bmp" entries: picture, picture_sha256, width (the
//                  width the picture was written at), order ("bgr": top five bits blue, the
//                  default when missing; "rgb": top five bits red). pack takes a changed
//                  picture at its own width when its size fits the entry's pixels, else
//                  refuses it; with --text, for entries that are GBK text (text/gbktext.h):
//                  encoding "gbk", the file being their UTF-8 form, size and sha256 those of
//                  that file (stored_sha256 stays that of the GBK bytes); pack converts the
//                  file back to GBK. No encoding: the file holds the entry's bytes

#include <functional>
#include <string_view>

namespace pakscope::roundtrip {

inline constexpr std::string_view kManifestName = "pakscope.json";
inline constexpr std::string_view kFilesFolder = "files";
inline constexpr std::string_view kStoredFolder = ".pakscope";
inline constexpr int kManifestVersion = 1;

// Asked between pieces of work; false stops the run.
using KeepGoing = std::function<bool()>;
// The error of a run that was stopped.
inline constexpr std::string_view kStopped = "stopped";

}  // namespace pakscope::roundtrip

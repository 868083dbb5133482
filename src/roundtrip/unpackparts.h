#pragma once
// The pieces of Unpack (unpack.h): what the manifest cannot say of the index as stored
// (package/rawindex.h reads it; unpacklayout.cpp), the entries and pictures written as files
// (unpackfiles.cpp), texts as UTF-8 (unpacktexts.cpp), and the manifest document
// (unpackmanifest.cpp). Each failure comes back as a text in `error`.

#include "files/regularfile.h"
#include "package/format.h"
#include "package/loader.h"
#include "package/rawindex.h"
#include "unpack.h"
#include "unpackfolder.h"

#include <QJsonArray>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pakscope::roundtrip {

// "entry 7 ("name")": an entry in messages.
[[nodiscard]] std::string EntryLabel(std::size_t k, const std::string& gbkName);

// The header_size_rule the package follows, and one warning line per fact of its layout that
// pack will not reproduce. Fails when an entry runs past the end of the package.
struct LayoutFacts {
    std::string rule = "index-8";
    std::vector<std::string> warnings;
};
[[nodiscard]] std::optional<LayoutFacts> CheckLayout(const files::RegularFile& in,
                                                     const PackageHeader& header,
                                                     const RawIndex& index, std::string& error);

// File names under files/: plain names as they are, anything else (and every repeat) a safe
// name such as _entry_0007.
class EntryFileNames {
public:
    explicit EntryFileNames(const std::vector<RawEntry>& entries);
    [[nodiscard]] const std::string& operator[](std::size_t k) const { return m_names[k]; }
    // The name of entry k's picture: its file name and ".png", or a safe name when that is
    // taken.
    [[nodiscard]] std::string pictureName(std::size_t k);

private:
    [[nodiscard]] std::string safeName(std::size_t k, const std::string& suffix) const;
    std::set<std::string> m_used;
    std::vector<std::string> m_names;
};

// Writes every entry under files/ (gzip entries decompressed, their stored bytes kept under
// .pakscope/) on up to `threads` workers (0: one per core); the manifest's entries list, in the
// entries' order. A failed read or write fails the run with `error`, the first such entry in
// that order told; keepGoing is asked by one worker at a time, before each entry and between
// pieces, and a stop comes back as nothing with `stopped` set.
[[nodiscard]] std::optional<QJsonArray>
WriteEntries(const files::RegularFile& in, const std::vector<RawEntry>& entries,
             const EntryFileNames& names, UnpackFolder& folder, const KeepGoing& keepGoing,
             unsigned threads, std::string& error, bool& stopped);

// Writes every ".bmp" entry also as a PNG at the width the main window opens it at, coloured
// in options.order, and notes the picture, its width and the order in its manifest entry; what
// cannot be shown as a picture is warned, not failed. options.keepGoing is asked between
// pictures.
[[nodiscard]] bool WritePictures(const std::vector<RawEntry>& entries, EntryFileNames& names,
                                 UnpackFolder& folder, QJsonArray& jsonEntries,
                                 std::vector<std::string>& warnings, const UnpackOptions& options,
                                 std::string& error, bool& stopped);

// Rewrites the file of every entry that is GBK text (text/gbktext.h) in its UTF-8 form and
// notes "encoding": "gbk" in its manifest entry, with `size` and `sha256` those of the UTF-8
// file. Pictures (".bmp" names) and entries over 16 MiB stay as they are. keepGoing is asked
// between entries.
[[nodiscard]] bool WriteTexts(const std::vector<RawEntry>& entries, const EntryFileNames& names,
                              UnpackFolder& folder, QJsonArray& jsonEntries,
                              const KeepGoing& keepGoing, std::string& error, bool& stopped);

// An entry drawn as a picture: its name holds ".bmp".
[[nodiscard]] bool IsPictureName(const std::string& gbkName);

// Writes DIR/pakscope.json.
[[nodiscard]] bool WriteManifest(UnpackFolder& folder, const PackageHeader& header,
                                 const std::string& rule, const PackageInfoBlock& block,
                                 const QJsonArray& jsonEntries, std::string& error);

}  // namespace pakscope::roundtrip

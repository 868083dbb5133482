#pragma once
// Taking a package apart into a folder: DIR/pakscope.json (manifest.h), one file per entry
// under DIR/files/ (gzip entries decompressed), and the stored bytes of every gzip entry under
// DIR/.pakscope/, so that pack gives back the same package where nothing was changed.

#include "manifest.h"
#include "viewer/pixel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pakscope::roundtrip {

struct UnpackOptions {
    // ".bmp" entries also as PNG, at the width the main window opens them at, coloured in
    // `order`; the manifest records both for pack.
    bool pictures = false;
    viewer::ChannelOrder order = viewer::ChannelOrder::TopBlue;
    // Entries that are GBK text (text/gbktext.h) as UTF-8 files, with "encoding": "gbk" in
    // the manifest; pack converts them back.
    bool texts = false;
    // Asked by one worker at a time, before each entry and between pieces; none: the run goes
    // on to the end.
    KeepGoing keepGoing = {};
    unsigned threads = 0;  // workers the entries are written on; 0: one per core
};

struct UnpackResult {
    // Refused: DIR is a link, or a folder that is not safe to write into (unpackfolder.h).
    enum class Status { Done, FolderNotEmpty, Refused, Failed, Stopped };
    Status status = Status::Failed;
    std::string error;                  // why it failed (English)
    std::vector<std::string> warnings;  // one line per fact pack will not reproduce
    std::size_t entries = 0;
    [[nodiscard]] bool ok() const { return status == Status::Done; }
};

// DIR must not exist or be an empty folder of the user's own that others cannot write into.
// A run that fails or is stopped takes away what it made: a DIR it created is gone again, an
// empty one is empty again. A write that fails (a full disk) fails the run with its reason.
[[nodiscard]] UnpackResult Unpack(const std::filesystem::path& package,
                                  const std::filesystem::path& dir,
                                  const UnpackOptions& options = {});

}  // namespace pakscope::roundtrip

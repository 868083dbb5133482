#pragma once
// What list --json tells of a package:
//
//   package   the path as given
//   header    HeaderSize, FileSize, InfoOffset as read; header_size_rule "index-8", "index-4",
//             "zero" or null (as in the manifest, null when it follows none)
//   info      internal_name, software_name, internal_code, publisher, description (UTF-8),
//             values (five integers): the manifest's keys
//   entries   in index order: number (from 1, as in the grid), name (UTF-8; name_hex holds
//             the GBK bytes when they do not convert cleanly), offset, length, extra, stored
//             ("gzip" / "plain"), unpacked (the decompressed size of a sound gzip stream, else
//             null), stream ("sound", "trailing bytes", "damaged", "cut short", "unreadable",
//             or "not checked" with reason "budget reached" when the package's budget of
//             decompressed bytes ran out first) and, when not sound, reason

#include "package/loader.h"
#include "streams.h"

#include <QJsonObject>

#include <filesystem>

namespace pakscope::health {

struct PackageListing {
    QJsonObject json;
    std::size_t notChecked = 0;  // entries whose streams the budget left unchecked
    bool stopped = false;        // the stop flag ended the stream checks: the listing is partial
};

// The stream checks run within `limits`.
[[nodiscard]] PackageListing ListJson(const std::filesystem::path& path, const LoadedPackage& pkg,
                                      const CheckLimits& limits = {});

}  // namespace pakscope::health

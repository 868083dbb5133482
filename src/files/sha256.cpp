#include "sha256.h"

#include "regularfile.h"

#include <QCryptographicHash>

#include <cstdint>
#include <vector>

namespace pakscope::files {

std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                      const std::function<bool()>& keepGoing) {
    const RegularFile in(path);
    if (!in.ok()) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::uint64_t at = 0;;) {
        if (keepGoing && !keepGoing()) return std::nullopt;
        const std::int64_t n = in.readAt(buffer, at);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.data(), qsizetype(n)));
        at += std::uint64_t(n);
    }
    return hash.result().toHex().toStdString();
}

}  // namespace pakscope::files

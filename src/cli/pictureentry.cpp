#include "pictureentry.h"

#include "cli.h"
#include "commands.h"
#include "entry/showentry.h"
#include "messages.h"

namespace pakscope::cli {

std::optional<std::vector<std::uint8_t>>
PictureBytes(const std::string& package, std::size_t number, bool raw, std::ostream& err) {
    const std::optional<EntryRecord> e = OpenEntry(package, number, err);
    if (!e) return std::nullopt;
    const entry::EntryView view = entry::ShowEntry(package, *e, "", !raw);
    // As in the main window, a stream that does not decompress is drawn from its stored bytes.
    if (view.failed) Tell(err, Warning(StoredBytesDrawn(package, number)));
    if (view.cut) {
        Tell(err, PictureTooLarge(package, number));
        return std::nullopt;
    }
    if (view.bytes->size() < 2) {
        Tell(err, NoPixels(package, number, view.bytes->size()));
        return std::nullopt;
    }
    return *view.bytes;
}

}  // namespace pakscope::cli

// pakscope-cli thumbnail PACKAGE OUT.png [--size N]: the package's thumbnail as a PNG of at most
// N x N pixels, as a file manager asks a thumbnailer for it (thumbnail/thumbnail.h says which
// picture it is).
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "messages.h"
#include "thumbnail/thumbnail.h"
#include "viewer/png.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>

namespace pakscope::cli {

namespace {

// A side as typed: decimal digits within 1..kMaxThumbnailSide.
std::optional<std::int32_t> parseSide(const std::string& text) {
    std::int64_t value = 0;
    // from_chars stops at the first character that is not a digit, so "128px" leaves end short of
    // the text's end and is refused. An empty text sets ec, as does a number too long for 64 bits.
    // A minus sign is parsed, and the test for values below 1 then turns it away.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > thumbnail::kMaxThumbnailSide)
        return std::nullopt;
    return std::int32_t(value);
}

}  // namespace

// Usage errors are settled before the package is opened, and the target is not touched until the
// PNG bytes exist. Every failure to read, draw or write tells err and gives kExitFailed; out gets
// its one line only after the commit.
int ThumbnailCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Thumbnail);
    line.addValue("size");
    // A value here means the run is already over and is its exit status; an empty result means
    // carry on.
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Thumbnail));
    std::int32_t side = thumbnail::kDefaultThumbnailSide;
    if (const auto text = line.value("size")) {
        const auto parsed = parseSide(*text);
        if (!parsed) return line.usageError(err, BadThumbnailSide(*text));
        side = *parsed;
    }
    const std::string& package = positional[0];
    const std::string& target = positional[1];

    const thumbnail::ThumbnailResult made = thumbnail::MakeThumbnail(package, side);
    // Each fault returns from inside the switch, so the code below it runs only for None and may
    // rely on made.thumbnail.
    switch (made.fault) {
    case thumbnail::ThumbnailFault::None:
        break;
    case thumbnail::ThumbnailFault::CannotOpen:
        Tell(err, made.openError.notRegularFile ? NotARegularFile(package)
                                                : CannotOpen(package, made.openError.number));
        return kExitFailed;
    case thumbnail::ThumbnailFault::NotAPackage:
        Tell(err, NotAPackage(package));
        return kExitFailed;
    case thumbnail::ThumbnailFault::NoPicture:
        Tell(err, NoThumbnail(package));
        return kExitFailed;
    }
    const thumbnail::Thumbnail& t = made.thumbnail;
    // The warning does not end the run: the picture that was found is still written, and the
    // status stays kExitOk.
    if (t.leftUntried) Tell(err, Warning(PicturesLeftUntried(package)));

    // WritePng fails only when memory runs out.
    const std::optional<std::vector<std::uint8_t>> png = viewer::WritePng(t.picture);
    // QSaveFile writes to a temporary file and puts it in the target's place at commit. Any
    // earlier return therefore leaves an existing target as it was.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(target)));
    // The order of the tests matters: png is checked first because the later ones dereference it,
    // and commit is reached only after every byte was accepted. A short write counts as a failure.
    if (!png || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(png->data()), qint64(png->size())) !=
            qint64(png->size()) ||
        !file.commit()) {
        // Without png the file was never opened and has no error of its own, so the text for
        // ENOMEM is shown instead.
        Tell(err, CannotWritePicture(target, png ? file.errorString().toStdString()
                                                 : std::strerror(ENOMEM)));
        return kExitFailed;
    }
    const std::int32_t w = t.picture.width, h = t.picture.height;
    out << (t.source == thumbnail::ThumbnailSource::Picture
                ? ThumbnailOfEntry(target, w, h, t.entry, t.width)
                : ThumbnailOfIcon(target, w, h, t.entries))
        << '\n';
    return kExitOk;
}

}  // namespace pakscope::cli

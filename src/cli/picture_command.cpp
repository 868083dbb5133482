// pakscope-cli picture PACKAGE NO -o OUT.png [--width W|auto] [--order bgr|rgb] [--raw]: a raw
// picture entry as a PNG, the whole picture at one width (the last row padded black), coloured
// as the viewer colours it in the order asked. The default width is the one the main window
// opens the entry at; auto takes the width finder's first choice, confident or not.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "pictureentry.h"
#include "viewer/picture.h"
#include "viewer/png.h"
#include "viewer/width.h"
#include "viewer/widthchoice.h"
#include "viewer/widthfinder.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace pakscope::cli {

namespace {

constexpr std::int64_t kMaxWidth = 65535;

// A width as typed: decimal digits within 1..65535.
std::optional<std::int32_t> parseWidth(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxWidth)
        return std::nullopt;
    return std::int32_t(value);
}

}  // namespace

int PictureCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Picture);
    line.addFlag("raw");
    line.addValue("o");
    line.addValue("width");
    AddChannelOrder(line);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Picture));
    const auto number = ParseEntryNumber(positional[1]);
    if (!number) return line.usageError(err, NotAnEntryNumber(positional[1]));
    const auto target = line.value("o");
    if (!target || target->empty()) return line.usageError(err, NeedsAValue("-o"));
    int status = kExitOk;
    const auto order = ReadChannelOrder(line, err, status);
    if (!order) return status;
    const std::string widthText = line.value("width").value_or("");
    std::optional<std::int32_t> width;
    if (!widthText.empty() && widthText != "auto") {
        width = parseWidth(widthText);
        if (!width) {
            Tell(err, BadWidth(widthText));
            return kExitFailed;
        }
    }

    const auto bytes = PictureBytes(positional[0], *number, line.isSet("raw"), err);
    if (!bytes) return kExitFailed;
    if (widthText == "auto") {
        const viewer::WidthRanking ranking = viewer::FindWidths(*bytes);
        if (!ranking.confident) Tell(err, Warning(NoConfidentWidth()));
        width =
            ranking.candidates.empty() ? viewer::kFallbackWidth : ranking.candidates.front().width;
    } else if (!width) {
        width = viewer::ChooseBitmapWidth(*bytes, true).width;
    }

    const std::optional<viewer::Picture> picture = viewer::PixelsToPicture(*bytes, *width, *order);
    if (!picture) {
        Tell(err, PictureTooBig(*width, viewer::PictureRows(bytes->size(), *width)));
        return kExitFailed;
    }
    // WritePng fails only when memory runs out.
    const std::optional<std::vector<std::uint8_t>> png = viewer::WritePng(*picture);
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(*target)));
    if (!png || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(png->data()), qint64(png->size())) !=
            qint64(png->size()) ||
        !file.commit()) {
        Tell(err, CannotWritePicture(*target, png ? file.errorString().toStdString()
                                                  : std::strerror(ENOMEM)));
        return kExitFailed;
    }
    out << PictureWritten(*target, *width, viewer::PictureRows(bytes->size(), *width)) << '\n';
    return kExitOk;
}

}  // namespace pakscope::cli

// pakscope-cli text PACKAGE NO [--encoding gbk|utf8|latin1]: what the entry shows (gzip data
// decompressed, as dump without --raw) decoded to UTF-8, printed as the bytes come. Line breaks
// come out as "\n"; control bytes and bytes that do not decode as "\xNN". The bytes are decoded
// in stretches (text/piecedecoder.h), so memory stays flat for any text with ASCII characters
// in it; a stretch is held up to the window's inspection bound and cut there.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "entry/showentry.h"
#include "interrupt.h"
#include "text/piecedecoder.h"

#include <ostream>

namespace pakscope::cli {

int TextCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Text);
    line.addValue("encoding");
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Text));
    const auto number = ParseEntryNumber(positional[1]);
    if (!number) return line.usageError(err, NotAnEntryNumber(positional[1]));
    const std::string encodingWord = line.value("encoding").value_or("gbk");
    const auto encoding = text::EncodingNamed(encodingWord);
    if (!encoding) return line.usageError(err, BadEncoding(encodingWord));
    const std::string& package = positional[0];

    const std::optional<EntryRecord> e = OpenEntry(package, *number, err);
    if (!e) return kExitFailed;
    text::PieceDecoder decoder(*encoding, std::size_t(entry::kInspectCap));
    const text::PieceDecoder::Sink print = [&out](std::string_view utf8) {
        out.write(utf8.data(), std::streamsize(utf8.size()));
        return bool(out) && !Interrupted();
    };
    const entry::Streamed s =
        entry::StreamEntry(package, *e, true, [&](std::span<const std::uint8_t> piece) {
            return decoder.take(piece, print);
        });
    // What came out before a failure is printed too; the message says that it is not all.
    if (out && !Interrupted() && !decoder.cut()) (void)decoder.finish(print);
    out.flush();
    if (Interrupted()) {
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    if (!out) {
        Tell(err, CannotWriteText());
        return kExitFailed;
    }
    if (!s.readable) {
        Tell(err, CannotReadEntry(package, *number));
        return kExitFailed;
    }
    if (decoder.cut()) {
        Tell(err, TextCut(package, *number, entry::kInspectCap, decoder.decodedBytes()));
        return kExitFailed;
    }
    if (s.decompressed && !s.result.ok()) {
        Tell(err, DoesNotDecompress(package, *number, s.result, decoder.decodedBytes(), "text"));
        return kExitFailed;
    }
    if (decoder.invalidBytes() > 0) {
        Tell(err, NotAllDecoded(package, *number, decoder.invalidBytes(), encodingWord));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pakscope::cli

// The words of the work: the problems of a command line and the messages of each command.
#include "messages.h"

#include "cli.h"
#include "package/headersize.h"
#include "shown.h"
#include "text/gbk.h"

#include <cerrno>
#include <cstring>

namespace pakscope::cli {

// Like most texts here this has no newline, since Tell() adds it, and it passes the user's word
// through Shown() before putting it into the message.
std::string UnknownCommand(std::string_view word) {
    return "unknown command " + Shown(word);
}
std::string UnknownOption(std::string_view option) {
    return "unknown option " + Shown(option);
}
std::string NeedsAValue(std::string_view option) {
    return Shown(option) + " needs a value";
}

// One sentence per command, given when the number of positional arguments is wrong. The switch has
// no default, which lets a compiler with the usual warnings point out a new command that has no
// sentence.
std::string WrongArguments(Command command) {
    switch (command) {
    case Command::List:
        return "list takes one PACKAGE";
    case Command::Dump:
        return "dump takes PACKAGE and NO";
    case Command::Extract:
        return "extract takes PACKAGE, DIR and any NO";
    case Command::Build:
        return "build takes OUT and at least one ITEM";
    case Command::Unpack:
        return "unpack takes PACKAGE and DIR";
    case Command::Pack:
        return "pack takes DIR and OUT";
    case Command::Widths:
        return "widths takes PACKAGE and NO";
    case Command::Picture:
        return "picture takes PACKAGE and NO";
    case Command::Diff:
        return "diff takes A and B";
    case Command::Verify:
        return "verify takes at least one PACKAGE";
    case Command::Grep:
        return "grep takes PATTERN and at least one PACKAGE";
    case Command::Text:
        return "text takes PACKAGE and NO";
    case Command::Thumbnail:
        return "thumbnail takes PACKAGE and OUT.png";
    }
    // Reached only by a value outside the enumerators; without it the function would end without a
    // result.
    return {};
}

// Takes the word as typed, not a number, because it is used when the word could not be read as
// one.
std::string NotAnEntryNumber(std::string_view word) {
    return "NO must be a whole number from 1: " + Shown(word);
}
// Shows the whole item rather than the number alone, so that it can be found among several on the
// line.
std::string ItemNumberNotFromOne(std::string_view item) {
    return "entry numbers start at 1: " + Shown(item);
}
// Names the option and not its text, as the text is what could not be stored.
std::string NotGbkText(std::string_view option) {
    return std::string(option) + ": the text has characters GBK cannot store";
}
std::string NotFiveValues() {
    return "--values takes five numbers A,B,C,D,E";
}

std::string NotARegularFile(std::string_view path) {
    return Shown(path) + ": not a regular file";
}
std::string CannotOpen(std::string_view path, int errorNumber) {
    std::string text = Shown(path) + ": cannot open";
    // 0 stands for "no system error known". The reason is then left off, since strerror(0) would
    // describe a success.
    if (errorNumber != 0) text += std::string(": ") + std::strerror(errorNumber);
    return text;
}
std::string NotAPackage(std::string_view path) {
    return Shown(path) + ": not an MRP package";
}
// `number` counts from 1, as the user typed it. For number 7 and count 5 the end reads "no such
// entry: 7 (the package lists 5)".
std::string NoSuchEntry(std::string_view path, std::size_t number, std::size_t count) {
    return Shown(path) + ": no such entry: " + std::to_string(number) + " (the package lists " +
           std::to_string(count) + ")";
}

// Empty unless the index was cut by one of the two limits, so callers test the result before
// telling it. The word "warning: " is already in it and must not be added again through Warning().
std::string IndexCut(WalkEnd end, std::size_t count) {
    const std::string head = "warning: index cut at " + std::to_string(count) + " entries ";
    if (end == WalkEnd::EntryLimit) return head + "(the most a package may list)";
    // The size is worked out from the constant, so this text follows a change of the pool as long
    // as it stays a whole number of KiB.
    if (end == WalkEnd::PoolFull)
        return head + "(the names fill the " + std::to_string(kNamePoolBytes / 1024) +
               " KiB name pool)";
    return {};
}

// The number goes to strerror() without a test for 0; HandOver() starts from ENOENT, so it has a
// real error even when nothing was tried.
std::string CannotStartFullProgram(std::string_view path, int errorNumber) {
    return "cannot start " + Shown(path) + ": " + std::strerror(errorNumber);
}
// For commands that give no count on interruption; extract uses InterruptedAfter() instead.
std::string StoppedBySignal() {
    return "interrupted";
}
// Has no "warning: " of its own; ListJsonCommand() adds it with Warning().
std::string NotCheckedEntries(std::size_t count) {
    return (count == 1 ? std::string("1 entry") : std::to_string(count) + " entries") +
           " not checked: budget reached (raise it with --max-unpacked BYTES)";
}
// `number` counts from 1, so a caller with an index adds one first, as grep does.
std::string CannotReadEntry(std::string_view path, std::size_t number) {
    return Shown(path) + ": cannot read entry " + std::to_string(number);
}
// `dumped` is how many bytes came out before the stream failed, and `shownAs` the word for what
// they were written to. With 4096 and "dump" the text goes on "; the dump holds only the first
// 4096 bytes"; with 0 that part is dropped.
std::string DoesNotDecompress(std::string_view path, std::size_t number, const StreamResult& result,
                              std::uint64_t dumped, std::string_view shownAs) {
    std::string text = Shown(path) + ": entry " + std::to_string(number) +
                       " does not decompress: " + DescribeStream(result);
    if (dumped > 0)
        text += "; the " + std::string(shownAs) + " holds only the first " +
                std::to_string(dumped) + " bytes, which came out before the failure";
    return text;
}
std::string CannotWriteDump() {
    return "cannot write the dump";
}
std::string CannotWriteText() {
    return "cannot write the text";
}
// `invalid` counts bytes, not places in the text, and also picks the grammar: 1 gives "1 byte does
// not decode", 2 gives "2 bytes do not decode".
std::string NotAllDecoded(std::string_view path, std::size_t number, std::uint64_t invalid,
                          std::string_view encoding) {
    return Shown(path) + ": entry " + std::to_string(number) + ": " + std::to_string(invalid) +
           (invalid == 1 ? " byte does" : " bytes do") + " not decode as " + std::string(encoding) +
           " (shown as \\xNN)";
}
// `most` is the length of the run that was too long and `shown` the amount of text kept; they are
// separate figures and need not be equal.
std::string TextCut(std::string_view path, std::size_t number, std::uint64_t most,
                    std::uint64_t shown) {
    return Shown(path) + ": entry " + std::to_string(number) + " runs on for more than " +
           std::to_string(most) +
           " bytes without an ASCII character (other than CR); the text holds only the first " +
           std::to_string(shown) + " bytes";
}
std::string CannotWriteListing() {
    return "cannot write the listing";
}
// `reason` goes in as it is, unlike the path; extract passes the system's own error message.
std::string CannotCreateFolder(std::string_view path, std::string_view reason) {
    return Shown(path) + ": cannot create the folder: " + std::string(reason);
}
// `handled` counts the entries that have a report, including those with a problem, so it can be
// larger than the number extracted.
std::string InterruptedAfter(std::size_t handled, std::size_t requested) {
    return "interrupted after " + std::to_string(handled) + " of " + std::to_string(requested) +
           " entries";
}
// Ends in a newline because it goes straight to `out` as the command's result, not through Tell().
std::string Extracted(std::size_t written, std::size_t requested) {
    return "extracted " + std::to_string(written) + " of " + std::to_string(requested) +
           " entries\n";
}

// Builds the text in two steps: the switch gives the main problem, then facts that may hold beside
// it are added with add(). The report's index counts from 0 and is printed from 1.
std::string EntryProblem(const extract::EntryReport& r) {
    using extract::Problem;
    // The report does not carry the name of the file for the stored bytes, so it is formed here
    // and has to match the one the extraction uses.
    const std::string gzName = r.name + ".gz";
    std::string text;
    switch (r.problem) {
    // Leaves `text` empty; an entry without a problem can still be cut short or replaced.
    case Problem::None:
        break;
    case Problem::NoSuchEntry:
        text = "no such entry";
        break;
    case Problem::NotPlainName:
        text = "skipped: not a plain file name";
        break;
    case Problem::FolderInTheWay:
        text = "a folder of that name is in the way";
        break;
    case Problem::CannotCreate:
        text = std::string("cannot create a file in the folder: ") + std::strerror(r.error);
        break;
    case Problem::CannotWrite:
        text = std::string("cannot write: ") + std::strerror(r.error);
        break;
    case Problem::DecompressFailed:
        text = "decompression failed (" + r.toolDetail + "): the stored bytes were written as " +
               gzName;
        break;
    case Problem::RawNotKept:
        // An existing file gets words of its own, which say more plainly than the system's message
        // what is in the way.
        text = "decompression failed (" + r.toolDetail +
               ") and the stored bytes could not be written as " + gzName + ": " +
               (r.error == EEXIST ? "a file of that name exists" : std::strerror(r.error));
        break;
    }
    // Puts "; " between parts only when something is there already. An entry with no problem, 100
    // of 250 bytes and replacedBy 4 gives "cut short: the package holds 100 of its 250 bytes;
    // replaced by entry 5 of the same name".
    const auto add = [&text](const std::string& more) {
        text = text.empty() ? more : text + "; " + more;
    };
    if (r.cutShort)
        add("cut short: the package holds " + std::to_string(r.storedBytes) + " of its " +
            std::to_string(r.length) + " bytes");
    // Tests whether an index is present, not its value, so a replacement by index 0 is told too,
    // as entry 1.
    if (r.replacedBy)
        add("replaced by entry " + std::to_string(*r.replacedBy + 1) + " of the same name");
    // `text` goes through Shown() as a whole because the tool's detail and the .gz name were put
    // in raw.
    return "entry " + std::to_string(r.index + 1) + " \"" + Shown(r.name) + "\": " + Shown(text);
}

// Describes what stopped or prevented a whole run, while EntryProblem() speaks of a single entry.
// The same errorPath is the folder, the package or the file being written, depending on the error.
std::string RunErrorText(const extract::ExtractResult& r) {
    const std::string path = Shown(r.errorPath.string());
    switch (r.error) {
    case extract::RunError::None:
        return {};
    case extract::RunError::FolderUnusable:
        // The two forms differ on purpose: ENOTDIR is put in plain words, any other error in the
        // system's.
        return r.errorNumber == ENOTDIR ? "not a folder: " + path
                                        : path + ": " + std::strerror(r.errorNumber);
    case extract::RunError::PackageUnopenable:
        // Error number 0 means here that the open was refused because the path is no regular file.
        return "cannot open the package " + path + ": " +
               (r.errorNumber == 0 ? "not a regular file" : std::strerror(r.errorNumber));
    // Adds how far the run came, as later entries were not tried. ExtractCommand tells this after
    // the problems of the single entries.
    case extract::RunError::WriteFailed:
        return "writing " + path + " failed: " + std::strerror(r.errorNumber) +
               "; the partial file was removed and the run stopped (" +
               std::to_string(r.entries.size()) + " of " + std::to_string(r.requested) +
               " entries handled)";
    }
    return {};
}

// The limit is passed in, so this text and TooManyItems() follow the caller's figure.
std::string TooManySources(std::size_t most) {
    return "at most " + std::to_string(most) + " source packages fit one package";
}
std::string TooManyItems(std::size_t most) {
    return "a package holds at most " + std::to_string(most) + " items";
}
// Names both readings of an item, since a word that is not PACKAGE:NO is taken as a loose file.
std::string NoSuchFile(std::string_view item) {
    return Shown(item) + ": no such file (and not PACKAGE:NO)";
}
// States a fact about the target, so it may be used only where an interrupted build has left that
// file untouched.
std::string BuildInterrupted(std::string_view target) {
    return "interrupted; " + Shown(target) + " was not changed";
}
// Holds only once the unpacked files have been removed, so it belongs after the clean-up.
std::string UnpackInterrupted(std::string_view dir) {
    return "interrupted; what was unpacked into " + Shown(dir) + " was taken away";
}
// `failedItem` counts from 1, and 0 means that no single item is to blame; the "item N: " in front
// is then left out.
std::string BuildFailed(std::string_view message, std::size_t failedItem) {
    const std::string head = failedItem == 0 ? "" : "item " + std::to_string(failedItem) + ": ";
    return head + std::string(message);
}
// A result line for `out` with its own newline, like Extracted() and Unpacked().
std::string Wrote(std::string_view target, std::size_t entries, std::uint64_t bytes) {
    return "wrote " + Shown(target) + ": " + std::to_string(entries) + " entries, " +
           std::to_string(bytes) + " bytes\n";
}

// Adds only the word; Tell() puts the program's name before it.
std::string Warning(std::string_view text) {
    return "warning: " + std::string(text);
}

std::string Unpacked(std::string_view dir, std::size_t entries) {
    return "unpacked " + std::to_string(entries) + " entries into " + Shown(dir) + "\n";
}

// The word is quoted so that an empty or blank value can still be seen in the message.
std::string NotACount(std::string_view option, std::string_view word) {
    return std::string(option) + " takes a count from 1, not '" + Shown(word) + "'";
}
std::string NotAByteCount(std::string_view option, std::string_view word) {
    return std::string(option) +
           " takes a count of bytes (digits, optionally followed by K, M, G or T), not '" +
           Shown(word) + "'";
}
// The range is written out here and again in the help of "picture"; keep both in step with the
// check itself.
std::string BadWidth(std::string_view word) {
    return "not a width (1 to 65535, or auto): '" + Shown(word) + "'";
}
std::string BadOrder(std::string_view word) {
    return "--order takes bgr (top bits blue) or rgb (top bits red), not '" + Shown(word) + "'";
}
// For grep, where "both" is a choice. BadEncoding() below is the one for a single encoding, with
// latin1 in place of both.
std::string BadEncodings(std::string_view word) {
    return "--encoding takes gbk, utf8 or both, not '" + Shown(word) + "'";
}
std::string BadEncoding(std::string_view word) {
    return "--encoding takes gbk, utf8 or latin1, not '" + Shown(word) + "'";
}
std::string PictureTooLarge(std::string_view path, std::size_t number) {
    return Shown(path) + ": entry " + std::to_string(number) + " is too large to draw";
}
// A pixel takes 16 bits, so an entry of 0 or 1 bytes has none; the ending follows the count, "(1
// byte)" or "(0 bytes)".
std::string NoPixels(std::string_view path, std::size_t number, std::size_t bytes) {
    return Shown(path) + ": entry " + std::to_string(number) + " holds no pixel (" +
           std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)");
}
// Tells what is used instead, so the work goes on after this message.
std::string StoredBytesDrawn(std::string_view path, std::size_t number) {
    return Shown(path) + ": entry " + std::to_string(number) +
           " does not decompress; its stored bytes are used";
}
std::string NoConfidentWidth() {
    return "no width stands out: the entry may not be a picture";
}
// The height is 64 bits wide because a narrow width can make a long entry very tall;
// PictureWritten() takes the same types.
std::string PictureTooBig(std::int32_t width, std::int64_t height) {
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is too large to write";
}
// Here the reason goes through Shown() as well as the path.
std::string CannotWritePicture(std::string_view path, std::string_view reason) {
    return "cannot write " + Shown(path) + ": " + Shown(reason);
}
std::string PictureWritten(std::string_view path, std::int32_t width, std::int64_t height) {
    return "wrote " + Shown(path) + " (" + std::to_string(width) + " x " + std::to_string(height) +
           ")";
}

// The flush has to come before the test: output still in the buffer may fail only when it is
// written, on a full disk for example. An earlier failure is caught too, as the stream keeps its
// state. Grep turns the failure into its own status 2.
int FinishListing(std::ostream& out, std::ostream& err) {
    out.flush();
    if (out) return kExitOk;
    Tell(err, CannotWriteListing());
    return kExitFailed;
}

// Takes the name as stored GBK bytes and converts it here, whereas `context` is ready for printing
// and goes in unchanged. The newline is included because grep hands over whole lines to
// OrderedOutput.
std::string GrepLine(std::string_view path, std::size_t number, std::string_view gbkName,
                     std::uint64_t offset, std::string_view context) {
    return Shown(path) + ":" + std::to_string(number) + ":" + Shown(text::GbkToUtf8(gbkName)) +
           ":" + std::to_string(offset) + ": " + std::string(context) + "\n";
}

std::string GrepCount(std::string_view path, std::uint64_t count) {
    return Shown(path) + ":" + std::to_string(count) + "\n";
}

// The limits are words here and in the help of "thumbnail"; a change of the allowed sizes touches
// both.
std::string BadThumbnailSide(std::string_view word) {
    return "--size takes 1 to 4096 pixels, not '" + Shown(word) + "'";
}
std::string NoThumbnail(std::string_view path) {
    return Shown(path) + ": no thumbnail could be made";
}
// Explains why the icon was drawn. The two limits are fixed words, to be changed along with the
// search they describe.
std::string PicturesLeftUntried(std::string_view path) {
    return Shown(path) + ": the icon is drawn: no picture found within 64 entries or 256 MiB";
}
// `width` and `height` are those of the written thumbnail, `pictureWidth` the width at which the
// entry was read. So 128, 96, 3 and 240 give "(128 x 96, entry 3 at width 240)".
std::string ThumbnailOfEntry(std::string_view target, std::int32_t width, std::int32_t height,
                             std::size_t entry, std::int32_t pictureWidth) {
    return "wrote " + Shown(target) + " (" + std::to_string(width) + " x " +
           std::to_string(height) + ", entry " + std::to_string(entry) + " at width " +
           std::to_string(pictureWidth) + ")";
}
// `entries` is how many entries the package has, the figure drawn on the icon, and not the number
// of one entry as in ThumbnailOfEntry().
std::string ThumbnailOfIcon(std::string_view target, std::int32_t width, std::int32_t height,
                            std::size_t entries) {
    return "wrote " + Shown(target) + " (" + std::to_string(width) + " x " +
           std::to_string(height) + ", the icon with the entry count " + std::to_string(entries) +
           ")";
}

}  // namespace pakscope::cli

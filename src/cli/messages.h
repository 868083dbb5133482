#pragma once
// Every text pakscope-cli prints: the help of the program and of each command, the version and
// the usage errors (help.cpp); the problems and the messages of the work (messages.cpp). The
// commands only pick one.

#include "extract/extract.h"
#include "gzipbridge/engine.h"
#include "package/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pakscope::cli {

inline constexpr std::string_view kProgram = "pakscope-cli";

// The commands, as the program's help lists them.
enum class Command {
    List,
    Dump,
    Extract,
    Build,
    Unpack,
    Pack,
    Widths,
    Picture,
    Verify,
    Diff,
    Grep,
    Text,
    Thumbnail
};

// "pakscope-cli --help": the usage of every command and what each does.
[[nodiscard]] std::string ProgramHelp();
// "pakscope-cli COMMAND --help": the command's usage, what it does and its options.
[[nodiscard]] std::string CommandHelp(Command command);
// "pakscope-cli --version", and the same after any command.
[[nodiscard]] std::string VersionText();

// Writes "pakscope-cli: TEXT" as one line of standard error.
void Tell(std::ostream& err, std::string_view text);
// The same line as a text, for output written later.
[[nodiscard]] std::string ToldLine(std::string_view text);

// Flushes a listing written to `out`: kExitOk, or kExitFailed with the message when the
// output could not be written.
[[nodiscard]] int FinishListing(std::ostream& out, std::ostream& err);

// Usage errors: the problem (when there is one), then the usage; returns kExitUsage.
int ProgramUsageError(std::ostream& err, std::string_view problem);
int CommandUsageError(std::ostream& err, Command command, std::string_view problem);

// The problems of a command line.
[[nodiscard]] std::string UnknownCommand(std::string_view word);
[[nodiscard]] std::string UnknownOption(std::string_view option);
[[nodiscard]] std::string NeedsAValue(std::string_view option);
[[nodiscard]] std::string WrongArguments(Command command);  // the count of arguments is wrong
[[nodiscard]] std::string NotAnEntryNumber(std::string_view word);
[[nodiscard]] std::string ItemNumberNotFromOne(std::string_view item);
[[nodiscard]] std::string NotGbkText(std::string_view option);
[[nodiscard]] std::string NotFiveValues();
[[nodiscard]] std::string NotACount(std::string_view option, std::string_view word);
[[nodiscard]] std::string NotAByteCount(std::string_view option, std::string_view word);
[[nodiscard]] std::string BadWidth(std::string_view word);      // not 1..65535 or auto
[[nodiscard]] std::string BadOrder(std::string_view word);      // not bgr or rgb
[[nodiscard]] std::string BadEncodings(std::string_view word);  // not gbk, utf8 or both
[[nodiscard]] std::string BadEncoding(std::string_view word);   // not gbk, utf8 or latin1

// Opening a package (`path` as given on the command line).
[[nodiscard]] std::string NotARegularFile(std::string_view path);
[[nodiscard]] std::string CannotOpen(std::string_view path, int errorNumber);  // 0: no reason
[[nodiscard]] std::string NotAPackage(std::string_view path);
[[nodiscard]] std::string NoSuchEntry(std::string_view path, std::size_t number, std::size_t count);
[[nodiscard]] std::string IndexCut(WalkEnd end, std::size_t count);  // empty for a whole index

// The work.
[[nodiscard]] std::string StoppedBySignal();  // "interrupted"
// The full program a command is handed over to could not be started.
[[nodiscard]] std::string CannotStartFullProgram(std::string_view path, int errorNumber);
// "N entries not checked: budget reached (...)", told as a warning after list and diff.
[[nodiscard]] std::string NotCheckedEntries(std::size_t count);
[[nodiscard]] std::string CannotReadEntry(std::string_view path, std::size_t number);
// `dumped`: the bytes the printed output (`shownAs`, "dump" or "text") stands for.
[[nodiscard]] std::string DoesNotDecompress(std::string_view path, std::size_t number,
                                            const StreamResult& result, std::uint64_t dumped,
                                            std::string_view shownAs = "dump");
[[nodiscard]] std::string CannotWriteDump();
// The text command: bytes shown as \xNN because they do not decode, a stretch too long to hold.
[[nodiscard]] std::string CannotWriteText();
[[nodiscard]] std::string NotAllDecoded(std::string_view path, std::size_t number,
                                        std::uint64_t invalid, std::string_view encoding);
[[nodiscard]] std::string TextCut(std::string_view path, std::size_t number, std::uint64_t most,
                                  std::uint64_t shown);
[[nodiscard]] std::string CannotWriteListing();
[[nodiscard]] std::string CannotCreateFolder(std::string_view path, std::string_view reason);
[[nodiscard]] std::string InterruptedAfter(std::size_t handled, std::size_t requested);
[[nodiscard]] std::string Extracted(std::size_t written, std::size_t requested);  // standard output
// An entry that was not written as asked, and a run that could not start or was stopped.
[[nodiscard]] std::string EntryProblem(const extract::EntryReport& report);
[[nodiscard]] std::string RunErrorText(const extract::ExtractResult& result);
[[nodiscard]] std::string TooManySources(std::size_t most);
[[nodiscard]] std::string TooManyItems(std::size_t most);
[[nodiscard]] std::string NoSuchFile(std::string_view item);
[[nodiscard]] std::string BuildInterrupted(std::string_view target);
[[nodiscard]] std::string BuildFailed(std::string_view message, std::size_t failedItem);  // 0: none
[[nodiscard]] std::string Wrote(std::string_view target, std::size_t entries,
                                std::uint64_t bytes);  // standard output
// The round trip.
[[nodiscard]] std::string Warning(std::string_view text);  // "warning: TEXT"
[[nodiscard]] std::string UnpackInterrupted(std::string_view dir);
// Pictures.
[[nodiscard]] std::string PictureTooLarge(std::string_view path, std::size_t number);
[[nodiscard]] std::string NoPixels(std::string_view path, std::size_t number, std::size_t bytes);
[[nodiscard]] std::string StoredBytesDrawn(std::string_view path, std::size_t number);
[[nodiscard]] std::string NoConfidentWidth();
[[nodiscard]] std::string PictureTooBig(std::int32_t width, std::int64_t height);
[[nodiscard]] std::string CannotWritePicture(std::string_view path, std::string_view reason);
[[nodiscard]] std::string PictureWritten(std::string_view path, std::int32_t width,
                                         std::int64_t height);                  // standard output
[[nodiscard]] std::string Unpacked(std::string_view dir, std::size_t entries);  // standard output
// Thumbnails.
[[nodiscard]] std::string BadThumbnailSide(std::string_view word);
[[nodiscard]] std::string NoThumbnail(std::string_view path);
[[nodiscard]] std::string PicturesLeftUntried(std::string_view path);
[[nodiscard]] std::string ThumbnailOfEntry(std::string_view target, std::int32_t width,
                                           std::int32_t height, std::size_t entry,
                                           std::int32_t pictureWidth);  // standard output
[[nodiscard]] std::string ThumbnailOfIcon(std::string_view target, std::int32_t width,
                                          std::int32_t height,
                                          std::size_t entries);  // standard output
// Grep (standard output): "PATH:NO:NAME:OFFSET: CONTEXT", with -c "PATH:COUNT".
[[nodiscard]] std::string GrepLine(std::string_view path, std::size_t number,
                                   std::string_view gbkName, std::uint64_t offset,
                                   std::string_view context);
[[nodiscard]] std::string GrepCount(std::string_view path, std::uint64_t count);

}  // namespace pakscope::cli

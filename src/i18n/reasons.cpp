/*
 * Turns the core's English reasons and errno values into texts for the windows. ReasonText and
 * ErrnoText look words up in the installed translators, with the English text itself as the key,
 * so words without a translation come back in English. The verdict table only marks strings for
 * the translation tools, while the errno table is also searched at run time. Nothing is cached, so
 * a text follows the translators installed when the call is made.
 */
#include "reasons.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <string>

namespace pakscope::i18n {
namespace {

// Must stay equal to the literal "Reason" in the marks below, or lookups miss. DesignedTexts in
// language.cpp lets the same context through for "zh".
constexpr char kContext[] = "Reason";

// Listed so the translation tools see them; looked up by their English text.
[[maybe_unused]] constexpr const char* kEngineWords[] = {
    // the engine's verdicts
    QT_TRANSLATE_NOOP("Reason", "not gzip data"),
    QT_TRANSLATE_NOOP("Reason", "gzip data cut short"),
    QT_TRANSLATE_NOOP("Reason", "read error"),
    QT_TRANSLATE_NOOP("Reason", "stopped"),
    QT_TRANSLATE_NOOP("Reason", "damaged gzip data (%1)"),
    QT_TRANSLATE_NOOP("Reason", "bytes after the gzip stream"),
    // what went wrong inside the data
    QT_TRANSLATE_NOOP("Reason", "out of memory"),
    QT_TRANSLATE_NOOP("Reason", "unexpected end of data"),
    QT_TRANSLATE_NOOP("Reason", "damaged data"),
    QT_TRANSLATE_NOOP("Reason", "incorrect header check"),
    QT_TRANSLATE_NOOP("Reason", "unknown compression method"),
    QT_TRANSLATE_NOOP("Reason", "invalid window size"),
    QT_TRANSLATE_NOOP("Reason", "unknown header flags set"),
    QT_TRANSLATE_NOOP("Reason", "header crc mismatch"),
    QT_TRANSLATE_NOOP("Reason", "invalid block type"),
    QT_TRANSLATE_NOOP("Reason", "invalid stored block lengths"),
    QT_TRANSLATE_NOOP("Reason", "too many length or distance symbols"),
    QT_TRANSLATE_NOOP("Reason", "invalid code lengths set"),
    QT_TRANSLATE_NOOP("Reason", "invalid bit length repeat"),
    QT_TRANSLATE_NOOP("Reason", "invalid code -- missing end-of-block"),
    QT_TRANSLATE_NOOP("Reason", "invalid literal/lengths set"),
    QT_TRANSLATE_NOOP("Reason", "invalid distances set"),
    QT_TRANSLATE_NOOP("Reason", "invalid literal/length code"),
    QT_TRANSLATE_NOOP("Reason", "invalid distance code"),
    QT_TRANSLATE_NOOP("Reason", "invalid distance too far back"),
    QT_TRANSLATE_NOOP("Reason", "incorrect data check"),
    QT_TRANSLATE_NOOP("Reason", "incorrect length check"),
};

// Ties an errno value to its lookup key; the key is also the text shown when no translator knows
// it.
struct ErrnoWords {
    int error;
    const char* english;
};

// The system's texts for the errors a user meets with files, worded as the C library does.
constexpr ErrnoWords kErrnoWords[] = {
    {EPERM, QT_TRANSLATE_NOOP("Reason", "Operation not permitted")},
    {ENOENT, QT_TRANSLATE_NOOP("Reason", "No such file or directory")},
    {EIO, QT_TRANSLATE_NOOP("Reason", "Input/output error")},
    {ENOMEM, QT_TRANSLATE_NOOP("Reason", "Cannot allocate memory")},
    {EACCES, QT_TRANSLATE_NOOP("Reason", "Permission denied")},
    {EBUSY, QT_TRANSLATE_NOOP("Reason", "Device or resource busy")},
    {EEXIST, QT_TRANSLATE_NOOP("Reason", "File exists")},
    {EXDEV, QT_TRANSLATE_NOOP("Reason", "Invalid cross-device link")},
    {ENOTDIR, QT_TRANSLATE_NOOP("Reason", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("Reason", "Is a directory")},
    {EINVAL, QT_TRANSLATE_NOOP("Reason", "Invalid argument")},
    {EMFILE, QT_TRANSLATE_NOOP("Reason", "Too many open files")},
    {ETXTBSY, QT_TRANSLATE_NOOP("Reason", "Text file busy")},
    {EFBIG, QT_TRANSLATE_NOOP("Reason", "File too large")},
    {ENOSPC, QT_TRANSLATE_NOOP("Reason", "No space left on device")},
    {EROFS, QT_TRANSLATE_NOOP("Reason", "Read-only file system")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("Reason", "File name too long")},
    {ELOOP, QT_TRANSLATE_NOOP("Reason", "Too many levels of symbolic links")},
    {EDQUOT, QT_TRANSLATE_NOOP("Reason", "Disk quota exceeded")},
};

// Takes a std::string because translate needs a NUL-terminated key, which a string_view does not
// promise.
QString translated(const std::string& english) {
    return QCoreApplication::translate(kContext, english.c_str());
}

}  // namespace

// Splits a "damaged gzip data (...)" verdict into its frame and the words inside, and translates
// each alone, as the table holds them separately. Each recursion works on a shorter text, so
// nesting ends.
QString ReasonText(std::string_view english) {
    constexpr std::string_view kDamaged = "damaged gzip data (";
    if (english.size() > kDamaged.size() && english.substr(0, kDamaged.size()) == kDamaged &&
        english.back() == ')') {
        // For "damaged gzip data (invalid block type)" the prefix is 19 of 38 characters, so 38 -
        // 19 - 1 = 18 remain: "invalid block type".
        const std::string_view inner =
            english.substr(kDamaged.size(), english.size() - kDamaged.size() - 1);
        // The pattern is looked up with %1 still in it, then filled, so a translation may place
        // the inner words where its grammar wants them.
        return QCoreApplication::translate(kContext, "damaged gzip data (%1)")
            .arg(ReasonText(inner));
    }
    return translated(std::string(english));
}

QString ErrnoText(int error) {
    for (const ErrnoWords& w : kErrnoWords)
        if (w.error == error) return QCoreApplication::translate(kContext, w.english);
    // The C library words its message in the locale's encoding, hence the local 8-bit conversion.
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace pakscope::i18n

/*
 * Wraps one OpenCC handle in a move-only object: open makes it, convert passes text through it as
 * UTF-8, and the destructor closes it. changesAnyCharacter builds on convert by giving it one
 * character at a time.
 */
#include "scriptconverter.h"

#include <QList>
#include <opencc.h>

#include <utility>

namespace pakscope::tsscript {

namespace {

// opencc_open reports failure with this value and not with null, so a null test would miss it.
const opencc_t kFailed = reinterpret_cast<opencc_t>(-1);

}  // namespace

std::optional<ScriptConverter> ScriptConverter::open(const char* config, QString* error) {
    const opencc_t handle = opencc_open(config);
    if (handle == kFailed) {
        if (error)
            *error = QStringLiteral("OpenCC cannot load %1: %2")
                         .arg(QLatin1String(config), QString::fromUtf8(opencc_error()));
        return std::nullopt;
    }
    return ScriptConverter(handle);
}

// The source is left with null, which its destructor skips, so the handle is closed only once.
ScriptConverter::ScriptConverter(ScriptConverter&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)) {}

// The old handle passes to other and is closed when other is destroyed.
ScriptConverter& ScriptConverter::operator=(ScriptConverter&& other) noexcept {
    std::swap(m_handle, other.m_handle);
    return *this;
}

ScriptConverter::~ScriptConverter() {
    if (m_handle) opencc_close(m_handle);
}

QString ScriptConverter::convert(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    char* converted = opencc_convert_utf8(m_handle, utf8.constData(), std::size_t(utf8.size()));
    if (!converted) return text;
    QString out = QString::fromUtf8(converted);
    // out is already a copy, so the library's buffer can be released here.
    opencc_convert_utf8_free(converted);
    return out;
}

// Goes by code points, so a character stored as a surrogate pair is converted whole.
bool ScriptConverter::changesAnyCharacter(const QString& text) const {
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (convert(one) != one) return true;
    }
    return false;
}

}  // namespace pakscope::tsscript

/*
 * Picks the dump's face by measuring it. The known families are tried in order, and the first one
 * installed whose dump characters have glyphs of one common width is returned. If none passes, the
 * system's fixed font is returned unmeasured, so even advances are not guaranteed.
 */
#include "dumpfont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

QString DumpCharacters() {
    QString s;
    // 0x7F to 0x9F are left out by range; isPrint also drops the soft hyphen 0xAD, a format
    // character.
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        if ((c < 0x7F || c >= 0xA0) && QChar(c).isPrint()) s.append(QChar(c));
    return s;
}

bool EvenAdvances(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    if (text.isEmpty()) return true;
    const int width = metrics.horizontalAdvance(text.front());
    if (width <= 0) return false;
    for (const QChar c : text)
        if (!metrics.inFont(c) || metrics.horizontalAdvance(c) != width) return false;
    return true;
}

namespace {

QFont withLook(QFont f, int pixelSize) {
    f.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    f.setFixedPitch(true);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    return f;
}

}  // namespace

QFont DumpFont(int pixelSize) {
    static const QStringList known = {QStringLiteral("Courier New"),
                                      QStringLiteral("DejaVu Sans Mono"),
                                      QStringLiteral("Liberation Mono")};
    const QString characters = DumpCharacters();
    for (const QString& family : known) {
        // Qt would substitute another face for a missing family, and the measuring would then
        // judge the substitute.
        if (!QFontDatabase::hasFamily(family)) continue;
        QFont f = withLook(QFont(family), pixelSize);
        if (EvenAdvances(f, characters)) return f;
    }
    // None of the known faces: the system's monospace face, with the hint that keeps the
    // matching among fixed-pitch faces.
    return withLook(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelSize);
}

#pragma once
// The fixed-pitch face that dump lines are drawn in: the dump view of the main window and the
// debug viewer's history.

#include <QFont>
#include <QString>

// The characters a dump line is drawn with: printable ASCII for the address, hex and character
// columns, and the printable Latin-1 characters that stand for bytes from 128 on.
[[nodiscard]] QString DumpCharacters();

// A face in which every dump character advances the same width: "Courier New" where the
// machine has it, else DejaVu Sans Mono (scripts/setup installs it), else Liberation Mono,
// else the face the system names for monospace. A pixel size of 0 keeps the face's default.
// The choice goes by the advances, not by what the font database calls fixed-pitch: some
// monospace faces are reported as proportional because of a few double-width glyphs.
[[nodiscard]] QFont DumpFont(int pixelSize = 0);

// True when every character of text has the font's glyph and all advance the same width.
[[nodiscard]] bool EvenAdvances(const QFont& font, const QString& text);

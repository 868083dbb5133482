#pragma once
// The main window's look: its dark colours, the fonts of the grid, the label and the dump, and
// the colours of the splitter handles and the grid's header.

class TXMRP;

void PaintMainWindow(TXMRP& window);

// The menu bar's face for the language in use: in Chinese a face with both Chinese and Latin
// letters, so a Latin title such as "&Automatic works" is drawn in the face of the Chinese
// titles beside it; in English the window's own face.
void FitMenuBarFont(TXMRP& window);

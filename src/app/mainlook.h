#pragma once
// The main window's look: its dark colours, the fonts of the grid, the label and the dump, and
// the colours of the splitter handles and the grid's header.

class TXMRP;

void PaintMainWindow(TXMRP& window);

#pragma once
// The main window's menu bar: File, Edit, Automatic works and Option, with their items, keys
// and handlers, the grid's context menu with the Edit menu's items, and their captions in the
// language in use.

class TXMRP;

void BuildMainMenus(TXMRP& window);
void TranslateMainMenus(TXMRP& window);

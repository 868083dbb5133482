/*
 * Builds the menu bar in two passes. BuildMainMenus creates the menus, actions, shortcuts and
 * connections, its own items without captions; TranslateMainMenus then fills those captions in, so
 * it must come after the build and can be called again when the language changes. The window's own
 * fields hold the actions, and the translation reaches them there. The Edit actions are shared
 * with the grid's context menu and the picture actions with the picture panel, so enabling or
 * checking one shows in both places.
 */
#include "mainmenus.h"

#include "xmrp.h"

#include "viewer/ui/markeditem.h"
#include "viewer/ui/picturepanel.h"

#include <QMenuBar>

namespace {

// The captions are set by retranslateUi, in the window's language.
QAction* addItem(QMenu* menu, const char* name, QKeySequence key, bool checkable = false,
                 bool checked = false) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}
// The same, calling `slot` when chosen.
template <class Slot>
QAction* addItem(QMenu* menu, const char* name, QKeySequence key, TXMRP* window, Slot slot) {
    QAction* a = addItem(menu, name, key);
    // The window is the context object, so the connection ends when the window is destroyed.
    QObject::connect(a, &QAction::triggered, window, slot);
    return a;
}

void buildEditMenu(TXMRP& w) {
    w.MI_Edit = w.MainMenu1->addMenu(QString());
    w.MI_Edit->setObjectName(QStringLiteral("MI_Edit"));
    // Undo and Redo: their captions name the step (updateEditItems). Redo answers Ctrl+Y too.
    w.MI_Undo = addItem(w.MI_Edit, "MI_Undo", QKeySequence(), &w, &TXMRP::MI_UndoClick);
    // Given a standard key, setShortcuts binds every sequence the platform has for it, where
    // addItem could set only one.
    w.MI_Undo->setShortcuts(QKeySequence::Undo);
    w.MI_Redo = addItem(w.MI_Edit, "MI_Redo", QKeySequence(), &w, &TXMRP::MI_RedoClick);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The test keeps Ctrl+Y from being listed twice where the platform's Redo already has it.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    w.MI_Redo->setShortcuts(redoKeys);
    w.MI_Edit->addSeparator();
    w.MI_ReplaceWithFile =
        addItem(w.MI_Edit, "MI_ReplaceWithFile", QKeySequence(Qt::CTRL | Qt::Key_R), &w,
                &TXMRP::MI_ReplaceWithFileClick);
    w.MI_ReplacePicture =
        addItem(w.MI_Edit, "MI_ReplacePicture", QKeySequence(), &w, &TXMRP::MI_ReplacePictureClick);
    w.MI_SaveEntryAs =
        addItem(w.MI_Edit, "MI_SaveEntryAs", QKeySequence(), &w, &TXMRP::MI_SaveEntryAsClick);
    w.MI_Rename =
        addItem(w.MI_Edit, "MI_Rename", QKeySequence(Qt::Key_F2), &w, &TXMRP::MI_RenameClick);
    w.MI_Delete = addItem(w.MI_Edit, "MI_Delete", QKeySequence::Delete, &w, &TXMRP::MI_DeleteClick);
    w.MI_Edit->addSeparator();
    w.MI_AddFiles = addItem(w.MI_Edit, "MI_AddFiles", QKeySequence(), &w, &TXMRP::MI_AddFilesClick);
    w.MI_Edit->addSeparator();
    w.MI_FindInEntries =
        addItem(w.MI_Edit, "MI_FindInEntries", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &w,
                &TXMRP::MI_FindInEntriesClick);

    // The grid's context menu: the same items, for the row under the pointer.
    w.GridMenu = new QMenu(&w);
    w.GridMenu->setObjectName(QStringLiteral("GridMenu"));
    // Takes the actions present now, separators included: an item added to MI_Edit after this
    // point would not appear in the grid's menu.
    w.GridMenu->addActions(w.MI_Edit->actions());
}

void buildOptionMenu(TXMRP& w) {
    w.MI_Option = w.MainMenu1->addMenu(QString());
    w.MI_Option->setObjectName(QStringLiteral("MI_Option"));
    // The submenu is left empty here; its language items are added by other code.
    w.MI_Language = w.MI_Option->addMenu(QString());
    w.MI_Language->setObjectName(QStringLiteral("MI_Language"));
}

}  // namespace

// Panel3 and its actions must exist before this runs, since their pointers are copied into the
// window's fields and put into the menu below.
void BuildMainMenus(TXMRP& w) {
    w.MainMenu1 = w.menuBar();
    w.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    w.MI_File = w.MainMenu1->addMenu(QString());
    w.MI_File->setObjectName(QStringLiteral("MI_File"));
    w.MI_OpenFile = addItem(w.MI_File, "MI_OpenFile", QKeySequence(Qt::CTRL | Qt::Key_O), &w,
                            &TXMRP::MI_OpenFileClick);
    w.MI_OpenRecent = w.MI_File->addMenu(QString());
    w.MI_OpenRecent->setObjectName(QStringLiteral("MI_OpenRecent"));
    // Disabled at first, because the submenu has no items yet.
    w.MI_OpenRecent->setEnabled(false);
    // Save, Save as...: the open package with its changes (Ctrl+S belongs to the builder).
    w.MI_Save = addItem(w.MI_File, "MI_Save", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &w,
                        &TXMRP::MI_SaveClick);
    w.MI_SaveAs = addItem(w.MI_File, "MI_SaveAs", QKeySequence(), &w, &TXMRP::MI_SaveAsClick);
    w.MI_SavetonewMRPfile =
        addItem(w.MI_File, "MI_SavetonewMRPfile", QKeySequence(Qt::CTRL | Qt::Key_S), &w,
                &TXMRP::newPackageWanted);
    w.MI_Extractfiles = addItem(w.MI_File, "MI_Extractfiles", QKeySequence(Qt::CTRL | Qt::Key_E),
                                &w, &TXMRP::extractFilesWanted);
    // The open package's health: its findings, and its differences from another package.
    w.MI_Verify = addItem(w.MI_File, "MI_Verify", QKeySequence(), &w, &TXMRP::MI_VerifyClick);
    w.MI_CompareWith =
        addItem(w.MI_File, "MI_CompareWith", QKeySequence(), &w, &TXMRP::MI_CompareWithClick);
    // close() goes through the window's close event, so leaving by this item can be refused just
    // as closing the window can.
    w.MI_Exit =
        addItem(w.MI_File, "MI_Exit", QKeySequence(Qt::CTRL | Qt::Key_X), &w, &TXMRP::close);

    // Called at this point so that Edit stands between File and Automatic works: addMenu appends
    // in the order of the calls.
    buildEditMenu(w);

    w.MI_AutoWork = w.MainMenu1->addMenu(QString());
    w.MI_AutoWork->setObjectName(QStringLiteral("MI_AutoWork"));
    // The two true arguments make the item checkable and checked, so it starts switched on, as
    // does the next one.
    w.MI_HexDump =
        addItem(w.MI_AutoWork, "MI_HexDump", QKeySequence(Qt::CTRL | Qt::Key_D), true, true);
    w.MI_AutodoGUnZip =
        addItem(w.MI_AutoWork, "MI_AutodoGUnZip", QKeySequence(Qt::CTRL | Qt::Key_U), true, true);
    // Connected only after both items got their first check mark, so setting them up does not run
    // the handlers.
    ConnectMarkedItem(w.MI_HexDump, &w, &TXMRP::MI_HexDumpClick);
    ConnectMarkedItem(w.MI_AutodoGUnZip, &w, &TXMRP::MI_AutodoGUnZipClick);
    w.MI_AutoWork->addSeparator()->setObjectName(QStringLiteral("MI_Sep1"));

    // The width items belong to the picture panel, which they drive; they stand in this menu.
    w.MI_Bitmapwidth8dots = w.Panel3->MI_Bitmapwidth8dots;
    w.MI_Bitmapwidth16dots = w.Panel3->MI_Bitmapwidth16dots;
    w.MI_Bitmapwidth24dots = w.Panel3->MI_Bitmapwidth24dots;
    w.MI_Bitmapwidth32dots = w.Panel3->MI_Bitmapwidth32dots;
    w.MI_Bitmapwidth64dots = w.Panel3->MI_Bitmapwidth64dots;
    w.MI_Bitmapwidth128dots = w.Panel3->MI_Bitmapwidth128dots;
    w.MI_Bitmapwidth256dots = w.Panel3->MI_Bitmapwidth256dots;
    // The menu shows the panel's action itself and not a copy, so check mark and enabled state
    // stay the same in both. The order in the menu is that of widthItems.
    for (QAction* item : w.Panel3->widthItems())
        w.MI_AutoWork->addAction(item);
    w.MI_FindWidth = w.Panel3->MI_FindWidth;
    w.MI_AutoWork->addAction(w.MI_FindWidth);
    w.MI_FindOnClick = w.Panel3->MI_FindOnClick;
    w.MI_AutoWork->addAction(w.MI_FindOnClick);
    w.MI_TopBitsRed = w.Panel3->MI_TopBitsRed;
    w.MI_AutoWork->addAction(w.MI_TopBitsRed);
    // The window opens the picture window itself, to say when the entry is no picture.
    w.MI_ShowWholePicture = w.Panel3->MI_ShowWholePicture;
    // The null slot drops every connection from this signal to Panel3. Without it one click would
    // run the panel's handler as well as the window's.
    QObject::disconnect(w.MI_ShowWholePicture, &QAction::triggered, w.Panel3, nullptr);
    QObject::connect(w.MI_ShowWholePicture, &QAction::triggered, &w,
                     &TXMRP::MI_ShowWholePictureClick);
    w.MI_AutoWork->addAction(w.MI_ShowWholePicture);
    w.MI_SavePicturePng = addItem(w.MI_AutoWork, "MI_SavePicturePng", QKeySequence(), &w,
                                  &TXMRP::MI_SavePicturePngClick);

    buildOptionMenu(w);
}

// The strings given to tr are lookup keys as well as fallback text: Qt returns them unchanged when
// no loaded translation has them, so editing one here also cuts it off from its translations.
// Undo, Redo and the items taken from the picture panel get no caption here.
void TranslateMainMenus(TXMRP& w) {
    w.MI_File->setTitle(TXMRP::tr("文件"));
    w.MI_OpenFile->setText(TXMRP::tr("打开MRP 文件"));
    w.MI_OpenRecent->setTitle(TXMRP::tr("最近打开的文件"));
    w.MI_Save->setText(TXMRP::tr("保存"));
    w.MI_SaveAs->setText(TXMRP::tr("另存为..."));
    w.MI_SavetonewMRPfile->setText(TXMRP::tr("打包新mrp文件"));
    w.MI_Extractfiles->setText(TXMRP::tr("解压mrp文件"));
    w.MI_Verify->setText(TXMRP::tr("校验"));
    w.MI_CompareWith->setText(TXMRP::tr("比较..."));
    w.MI_Exit->setText(TXMRP::tr("退出"));

    w.MI_Edit->setTitle(TXMRP::tr("编辑"));
    w.MI_ReplaceWithFile->setText(TXMRP::tr("用文件替换..."));
    w.MI_ReplacePicture->setText(TXMRP::tr("从PNG替换图片..."));
    w.MI_SaveEntryAs->setText(TXMRP::tr("条目另存为..."));
    w.MI_Rename->setText(TXMRP::tr("重命名..."));
    w.MI_Delete->setText(TXMRP::tr("删除"));
    w.MI_AddFiles->setText(TXMRP::tr("添加文件..."));
    w.MI_FindInEntries->setText(TXMRP::tr("在条目中查找..."));

    // The & marks the letter that chooses the item by keyboard: untranslated, Alt+A opens this
    // menu, then D or U picks one of the two below.
    w.MI_AutoWork->setTitle(TXMRP::tr("&Automatic works"));
    w.MI_HexDump->setText(TXMRP::tr("Auto Hex &Dump"));
    w.MI_AutodoGUnZip->setText(TXMRP::tr("Auto do G&UnZip"));
    w.MI_SavePicturePng->setText(TXMRP::tr("Save picture as PNG..."));

    w.MI_Option->setTitle(TXMRP::tr("选项"));
    w.MI_Language->setTitle(TXMRP::tr("语言"));
}

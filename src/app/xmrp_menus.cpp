// The main window's menu bar.

#include "xmrp.h"

#include "viewer/ui/markeditem.h"
#include "viewer/ui/picturepanel.h"

#include <QMenuBar>

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption, QKeySequence key,
                 bool checkable = false, bool checked = false) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}

}  // namespace

void TXMRP::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MI_File = MainMenu1->addMenu(QStringLiteral("文件"));
    MI_File->setObjectName(QStringLiteral("MI_File"));
    MI_OpenFile = addItem(MI_File, "MI_OpenFile", QStringLiteral("打开MRP 文件"),
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    MI_OpenRecent = MI_File->addMenu(tr("最近打开的文件"));
    MI_OpenRecent->setObjectName(QStringLiteral("MI_OpenRecent"));
    MI_OpenRecent->setEnabled(false);
    // Save, Save as...: the open package with its changes (Ctrl+S belongs to the builder).
    MI_Save = addItem(MI_File, "MI_Save", QStringLiteral("保存"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    MI_SaveAs = addItem(MI_File, "MI_SaveAs", QStringLiteral("另存为..."), QKeySequence());
    MI_SavetonewMRPfile = addItem(MI_File, "MI_SavetonewMRPfile", QStringLiteral("打包新mrp文件"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S));
    MI_Extractfiles = addItem(MI_File, "MI_Extractfiles", QStringLiteral("解压mrp文件"),
                              QKeySequence(Qt::CTRL | Qt::Key_E));
    // The open package's health: its findings, and its differences from another package.
    MI_Verify = addItem(MI_File, "MI_Verify", tr("校验"), QKeySequence());
    MI_CompareWith = addItem(MI_File, "MI_CompareWith", tr("比较..."), QKeySequence());
    connect(MI_Verify, &QAction::triggered, this, &TXMRP::MI_VerifyClick);
    connect(MI_CompareWith, &QAction::triggered, this, &TXMRP::MI_CompareWithClick);
    MI_Exit =
        addItem(MI_File, "MI_Exit", QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(MI_OpenFile, &QAction::triggered, this, &TXMRP::MI_OpenFileClick);
    connect(MI_SavetonewMRPfile, &QAction::triggered, this, [this] {
        if (onSaveToNewPackage) onSaveToNewPackage();
    });
    connect(MI_Extractfiles, &QAction::triggered, this, [this] {
        if (onExtractFiles) onExtractFiles();
    });
    connect(MI_Exit, &QAction::triggered, this, &TXMRP::close);
    connect(MI_Save, &QAction::triggered, this, [this] { (void)MI_SaveClick(); });
    connect(MI_SaveAs, &QAction::triggered, this, [this] { (void)MI_SaveAsClick(); });

    buildEditMenu();

    MI_AutoWork = MainMenu1->addMenu(QStringLiteral("&Automatic works"));
    MI_AutoWork->setObjectName(QStringLiteral("MI_AutoWork"));
    MI_HexDump = addItem(MI_AutoWork, "MI_HexDump", QStringLiteral("Auto Hex &Dump"),
                         QKeySequence(Qt::CTRL | Qt::Key_D), true, true);
    MI_AutodoGUnZip = addItem(MI_AutoWork, "MI_AutodoGUnZip", QStringLiteral("Auto do G&UnZip"),
                              QKeySequence(Qt::CTRL | Qt::Key_U), true, true);
    ConnectMarkedItem(MI_HexDump, this, &TXMRP::MI_HexDumpClick);
    ConnectMarkedItem(MI_AutodoGUnZip, this, &TXMRP::MI_AutodoGUnZipClick);
    MI_AutoWork->addSeparator()->setObjectName(QStringLiteral("MI_Sep1"));

    // The width items belong to the picture panel, which they drive; they stand in this menu.
    MI_Bitmapwidth8dots = Panel3->MI_Bitmapwidth8dots;
    MI_Bitmapwidth16dots = Panel3->MI_Bitmapwidth16dots;
    MI_Bitmapwidth24dots = Panel3->MI_Bitmapwidth24dots;
    MI_Bitmapwidth32dots = Panel3->MI_Bitmapwidth32dots;
    MI_Bitmapwidth64dots = Panel3->MI_Bitmapwidth64dots;
    MI_Bitmapwidth128dots = Panel3->MI_Bitmapwidth128dots;
    MI_Bitmapwidth256dots = Panel3->MI_Bitmapwidth256dots;
    for (QAction* item : Panel3->widthItems())
        MI_AutoWork->addAction(item);
    MI_FindWidth = Panel3->MI_FindWidth;
    MI_AutoWork->addAction(MI_FindWidth);
    MI_ShowWholePicture = Panel3->MI_ShowWholePicture;
    MI_AutoWork->addAction(MI_ShowWholePicture);
    connect(Panel3, &PicturePanel::pixelPicked, this, &TXMRP::showPixelInDump);
    MI_SavePicturePng = addItem(MI_AutoWork, "MI_SavePicturePng",
                                QStringLiteral("Save picture as PNG..."), QKeySequence());
    connect(MI_SavePicturePng, &QAction::triggered, this, &TXMRP::MI_SavePicturePngClick);
}

void TXMRP::buildEditMenu() {
    MI_Edit = MainMenu1->addMenu(QStringLiteral("编辑"));  // Edit
    MI_Edit->setObjectName(QStringLiteral("MI_Edit"));
    // Replace with file...
    MI_ReplaceWithFile = addItem(MI_Edit, "MI_ReplaceWithFile", QStringLiteral("用文件替换..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_R));
    // Replace picture from PNG...
    MI_ReplacePicture =
        addItem(MI_Edit, "MI_ReplacePicture", QStringLiteral("从PNG替换图片..."), QKeySequence());
    // Save entry as...
    MI_SaveEntryAs =
        addItem(MI_Edit, "MI_SaveEntryAs", QStringLiteral("条目另存为..."), QKeySequence());
    // Rename...
    MI_Rename =
        addItem(MI_Edit, "MI_Rename", QStringLiteral("重命名..."), QKeySequence(Qt::Key_F2));
    // Delete
    MI_Delete = addItem(MI_Edit, "MI_Delete", QStringLiteral("删除"), QKeySequence::Delete);
    MI_Edit->addSeparator();
    // Add files...
    MI_AddFiles = addItem(MI_Edit, "MI_AddFiles", QStringLiteral("添加文件..."), QKeySequence());
    connect(MI_ReplaceWithFile, &QAction::triggered, this, &TXMRP::MI_ReplaceWithFileClick);
    connect(MI_ReplacePicture, &QAction::triggered, this, &TXMRP::MI_ReplacePictureClick);
    connect(MI_SaveEntryAs, &QAction::triggered, this, &TXMRP::MI_SaveEntryAsClick);
    connect(MI_Rename, &QAction::triggered, this, &TXMRP::MI_RenameClick);
    connect(MI_Delete, &QAction::triggered, this, &TXMRP::MI_DeleteClick);
    connect(MI_AddFiles, &QAction::triggered, this, &TXMRP::MI_AddFilesClick);

    // The grid's context menu: the same items, for the row under the pointer.
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    GridMenu->addActions(MI_Edit->actions());
    connect(MI_Edit, &QMenu::aboutToShow, this, &TXMRP::updateEditItems);
    updateEditItems();
}

// The main window's menu bar, and the window's captions in the language chosen in its Option
// menu.

#include "xmrp.h"

#include "entrymodel.h"
#include "viewer/ui/markeditem.h"
#include "viewer/ui/picturepanel.h"

#include "i18n/language.h"

#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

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

}  // namespace

void TXMRP::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MI_File = MainMenu1->addMenu(QString());
    MI_File->setObjectName(QStringLiteral("MI_File"));
    MI_OpenFile = addItem(MI_File, "MI_OpenFile", QKeySequence(Qt::CTRL | Qt::Key_O));
    MI_OpenRecent = MI_File->addMenu(QString());
    MI_OpenRecent->setObjectName(QStringLiteral("MI_OpenRecent"));
    MI_OpenRecent->setEnabled(false);
    // Save, Save as...: the open package with its changes (Ctrl+S belongs to the builder).
    MI_Save = addItem(MI_File, "MI_Save", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    MI_SaveAs = addItem(MI_File, "MI_SaveAs", QKeySequence());
    MI_SavetonewMRPfile =
        addItem(MI_File, "MI_SavetonewMRPfile", QKeySequence(Qt::CTRL | Qt::Key_S));
    MI_Extractfiles = addItem(MI_File, "MI_Extractfiles", QKeySequence(Qt::CTRL | Qt::Key_E));
    // The open package's health: its findings, and its differences from another package.
    MI_Verify = addItem(MI_File, "MI_Verify", QKeySequence());
    MI_CompareWith = addItem(MI_File, "MI_CompareWith", QKeySequence());
    connect(MI_Verify, &QAction::triggered, this, &TXMRP::MI_VerifyClick);
    connect(MI_CompareWith, &QAction::triggered, this, &TXMRP::MI_CompareWithClick);
    MI_Exit = addItem(MI_File, "MI_Exit", QKeySequence(Qt::CTRL | Qt::Key_X));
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

    MI_AutoWork = MainMenu1->addMenu(QString());
    MI_AutoWork->setObjectName(QStringLiteral("MI_AutoWork"));
    MI_HexDump = addItem(MI_AutoWork, "MI_HexDump", QKeySequence(Qt::CTRL | Qt::Key_D), true, true);
    MI_AutodoGUnZip =
        addItem(MI_AutoWork, "MI_AutodoGUnZip", QKeySequence(Qt::CTRL | Qt::Key_U), true, true);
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
    MI_SavePicturePng = addItem(MI_AutoWork, "MI_SavePicturePng", QKeySequence());
    connect(MI_SavePicturePng, &QAction::triggered, this, &TXMRP::MI_SavePicturePngClick);

    buildOptionMenu();
}

void TXMRP::buildOptionMenu() {
    MI_Option = MainMenu1->addMenu(QString());
    MI_Option->setObjectName(QStringLiteral("MI_Option"));
    MI_Language = MI_Option->addMenu(QString());
    MI_Language->setObjectName(QStringLiteral("MI_Language"));
    // Each language by its own name, the same in either language.
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    const auto addLanguage = [&](const char* name, const QString& caption, const char* code) {
        QAction* item = addItem(MI_Language, name, QKeySequence(), true);
        item->setText(caption);
        languages->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, code] { chooseLanguage(QString::fromLatin1(code)); });
        return item;
    };
    MI_LangChinese =
        addLanguage("MI_LangChinese", QStringLiteral("中文"), pakscope::i18n::kChinese);
    MI_LangEnglish =
        addLanguage("MI_LangEnglish", QStringLiteral("English"), pakscope::i18n::kEnglish);
    showLanguageChecks();
}

void TXMRP::chooseLanguage(const QString& code) {
    // The windows switch when the language change reaches them; the choice is kept for the next
    // start.
    if (pakscope::i18n::SetLanguage(code) && m_settings) {
        m_settings->setValue(QStringLiteral("language"), code);
        m_settings->sync();
    }
    showLanguageChecks();
}

void TXMRP::showLanguageChecks() {
    const QString current = pakscope::i18n::CurrentLanguage();
    MI_LangChinese->setChecked(current == QLatin1String(pakscope::i18n::kChinese));
    MI_LangEnglish->setChecked(current == QLatin1String(pakscope::i18n::kEnglish));
}

void TXMRP::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QMainWindow::changeEvent(event);
}

void TXMRP::retranslateUi() {
    MI_File->setTitle(tr("文件"));
    MI_OpenFile->setText(tr("打开MRP 文件"));
    MI_OpenRecent->setTitle(tr("最近打开的文件"));
    MI_Save->setText(tr("保存"));
    MI_SaveAs->setText(tr("另存为..."));
    MI_SavetonewMRPfile->setText(tr("打包新mrp文件"));
    MI_Extractfiles->setText(tr("解压mrp文件"));
    MI_Verify->setText(tr("校验"));
    MI_CompareWith->setText(tr("比较..."));
    MI_Exit->setText(tr("退出"));

    MI_Edit->setTitle(tr("编辑"));
    MI_ReplaceWithFile->setText(tr("用文件替换..."));
    MI_ReplacePicture->setText(tr("从PNG替换图片..."));
    MI_SaveEntryAs->setText(tr("条目另存为..."));
    MI_Rename->setText(tr("重命名..."));
    MI_Delete->setText(tr("删除"));
    MI_AddFiles->setText(tr("添加文件..."));

    MI_AutoWork->setTitle(tr("&Automatic works"));
    MI_HexDump->setText(tr("Auto Hex &Dump"));
    MI_AutodoGUnZip->setText(tr("Auto do G&UnZip"));
    MI_SavePicturePng->setText(tr("Save picture as PNG..."));

    MI_Option->setTitle(tr("选项"));
    MI_Language->setTitle(tr("语言"));
    showLanguageChecks();

    Button1->setText(tr("gzip extract !"));
    FilterEdit->setPlaceholderText(tr("篩選檔名"));
    fillRecentMenu();

    // What depends on the open package and the shown entry.
    Label1->setText(shownEntryLabel());
    Label1->adjustSize();
    updateTitle();
    if (!CurrentPackagePath.isEmpty()) showWalkEnd();
    m_entries->retranslate();
    if (!CurrentPackagePath.isEmpty() && !m_userSizedColumns) fitGridColumns();
}

void TXMRP::buildEditMenu() {
    MI_Edit = MainMenu1->addMenu(QString());
    MI_Edit->setObjectName(QStringLiteral("MI_Edit"));
    MI_ReplaceWithFile = addItem(MI_Edit, "MI_ReplaceWithFile", QKeySequence(Qt::CTRL | Qt::Key_R));
    MI_ReplacePicture = addItem(MI_Edit, "MI_ReplacePicture", QKeySequence());
    MI_SaveEntryAs = addItem(MI_Edit, "MI_SaveEntryAs", QKeySequence());
    MI_Rename = addItem(MI_Edit, "MI_Rename", QKeySequence(Qt::Key_F2));
    MI_Delete = addItem(MI_Edit, "MI_Delete", QKeySequence::Delete);
    MI_Edit->addSeparator();
    MI_AddFiles = addItem(MI_Edit, "MI_AddFiles", QKeySequence());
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

#include "xmrp.h"

#include "entrygrid.h"
#include "hexdump/ui/hexmemo.h"
#include "icons.h"
#include "imagebox.h"
#include "magnifier.h"

#include "gzipbridge/files.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QString ApplicationTitle() { return QStringLiteral("Pakscope v" PAKSCOPE_VERSION); }

namespace {

QFont pixelFont(const QStringList& families, int pixels, bool bold = false) {
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

const QStringList kSerif = {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
const QStringList kKai = {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"),
                          QStringLiteral("AR PL UKai"), QStringLiteral("WenQuanYi Micro Hei")};

QFont memoFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) f.setFamily(QStringLiteral("Courier New"));
    f.setPixelSize(17);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

void paintBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TXMRP::TXMRP(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("XMRP"));
    // The place is the frame's, so the title bar stays on the screen; the size is the client's.
    move(30, 2);
    resize(892, 749);
    m_errorBox = [this](const QString& text) {
        QMessageBox::critical(this, ApplicationTitle(), text);
    };

    Splitter1 = named(new QSplitter(Qt::Vertical, this), "Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);
    buildUpperPanel();
    buildLowerPanel();
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    Splitter1->setSizes({281, 411});
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    buildMenus();
    applyLook();
    FormCreate();
}

TXMRP::~TXMRP() = default;

void TXMRP::buildUpperPanel() {
    Panel1 = named(new QWidget, "Panel1");
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = named(new QSplitter(Qt::Horizontal, Panel1), "Splitter2");
    Splitter2->setHandleWidth(1);
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);

    StrGrid1 = named(new EntryGrid, "StrGrid1");
    StrGrid1->setColumnCount(5);
    StrGrid1->setRowCount(2);
    StrGrid1->verticalHeader()->hide();
    StrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StrGrid1->setShowGrid(true);
    StrGrid1->setWordWrap(false);
    StrGrid1->setTextElideMode(Qt::ElideMiddle);
    StrGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StrGrid1->horizontalHeader()->setHighlightSections(false);
    StrGrid1->verticalHeader()->setDefaultSectionSize(24);
    StrGrid1->viewport()->installEventFilter(this);
    connect(StrGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fittingColumns) m_userSizedColumns = true;
    });
    connect(StrGrid1, &EntryGrid::mouseMoved, this, &TXMRP::recordMS_XY);
    connect(StrGrid1, &EntryGrid::clickedAt, this, [this](int, int) { checkThisFile(); });
    connect(StrGrid1, &EntryGrid::keyboardRowChanged, this, [this](int row) { inspectEntry(row); });

    Panel3 = named(new QWidget, "Panel3");
    Panel3->setMinimumWidth(200);
    Image1 = named(new ImageBox(Panel3), "Image1");
    Image1->setGeometry(181, 7, 256, 256);
    connect(Image1, &ImageBox::mouseMoved, this, &TXMRP::SaveMsXY);
    Label2 = named(new QLabel(QStringLiteral("设置宽度:"), Panel3), "Label2");
    Label2->move(12, 10);
    Edit1 = named(new QLineEdit(QStringLiteral("16"), Panel3), "Edit1");
    Edit1->setGeometry(111, 10, 50, 27);
    Button2 = named(new QPushButton(QStringLiteral("修改"), Panel3), "Button2");
    Button2->setGeometry(111, 41, 49, 22);
    connect(Button2, &QPushButton::clicked, this, &TXMRP::UserRePlot);
    connect(Edit1, &QLineEdit::returnPressed, this, &TXMRP::UserRePlot);

    struct Step {
        QToolButton** button;
        const char* name;
        QRect place;
        StepIcon icon;
        void (TXMRP::*handler)();
        const char* tip;
    };
    const Step steps[] = {
        {&SpdBtn1, "SpdBtn1", {14, 41, 35, 19}, StepIcon::Minus4, &TXMRP::Width_sub_4, "width − 4"},
        {&SpdBtn2, "SpdBtn2", {62, 41, 36, 19}, StepIcon::Plus4, &TXMRP::Width_add_4, "width + 4"},
        {&SpdBtn3, "SpdBtn3", {14, 72, 35, 22}, StepIcon::Minus16, &TXMRP::Width_sub_16, "width − 16"},
        {&SpdBtn4, "SpdBtn4", {62, 72, 35, 22}, StepIcon::Plus16, &TXMRP::Width_add_16, "width + 16"},
        {&SpdBtn5, "SpdBtn5", {120, 69, 28, 29}, StepIcon::Magnifier, &TXMRP::MagnifyImage, "magnifier"},
    };
    for (const Step& s : steps) {
        auto* b = named(new QToolButton(Panel3), s.name);
        b->setGeometry(s.place);
        b->setIcon(DrawStepIcon(s.icon));
        b->setIconSize(s.place.size() - QSize(6, 4));
        b->setAutoRaise(true);
        b->setToolTip(QString::fromUtf8(s.tip));
        connect(b, &QToolButton::clicked, this, s.handler);
        *s.button = b;
    }

    Splitter2->addWidget(StrGrid1);
    Splitter2->addWidget(Panel3);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({892 - 451 - 1, 451});
}

void TXMRP::buildLowerPanel() {
    Panel2 = named(new QWidget, "Panel2");
    Panel2->installEventFilter(this);
    Button1 = named(new QPushButton(QStringLiteral("gzip extract !"), Panel2), "Button1");
    Button1->setGeometry(14, 12, 111, 28);
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TXMRP::Button1Click);
    Label1 = named(new QLabel(QStringLiteral("檔名:"), Panel2), "Label1");
    Label1->move(151, 14);
    Memo1 = named(new HexMemo(Panel2), "Memo1");
    Memo1->setGeometry(0, 48, 881, 340);
    StatBar1 = named(new QStatusBar(Panel2), "StatBar1");
    StatBar1->setSizeGripEnabled(false);
    // Each panel is at least as wide as at start and grows to fit its text where there is room.
    const int widths[6] = {128, 144, 108, 64, 64, 50};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(StatBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        StatBar1->addWidget(panel, i == 5 ? 1 : 0);
        StatusPanels[std::size_t(i)] = panel;
    }
    StatusPanels[0]->setText(QStringLiteral("file size: 0 bytes"));
    StatusPanels[1]->setText(QStringLiteral("header size: 0 bytes"));
    StatusPanels[2]->setText(QStringLiteral("content: 0 files"));
    Panel2->resize(892, 411);
    layoutLowerPanel();
}

void TXMRP::layoutLowerPanel() {
    // The dump view and the status bar follow the panel's size; the rest keeps its place.
    const int w = Panel2->width(), h = Panel2->height();
    StatBar1->setGeometry(0, h - 23, w, 23);
    Memo1->setGeometry(0, 48, w, std::max(40, h - 48 - 23));
    Label1->adjustSize();
}

bool TXMRP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == Panel2) layoutLowerPanel();
        if (watched == StrGrid1->viewport()) fitNameColumn();
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
constexpr int kGridWidths[5] = {24, 128, 80, 80, 64};
}

void TXMRP::fitGridColumns() {
    // The number columns as wide as their longest text (never narrower than at start); the
    // name column takes the rest of the grid's width. A longer name is cut in the middle,
    // keeping its extension in sight; its cell's tip and a wider column show it whole.
    m_fittingColumns = true;
    QHeaderView* header = StrGrid1->horizontalHeader();
    for (int c : {0, 2, 3, 4}) {
        StrGrid1->setColumnWidth(c, std::max({kGridWidths[c], StrGrid1->sizeHintForColumn(c),
                                              header->sectionSizeHint(c)}));
    }
    m_fittingColumns = false;
    m_userSizedColumns = false;
    fitNameColumn();
}

void TXMRP::fitNameColumn() {
    if (m_userSizedColumns) return;
    int others = 0;
    for (int c : {0, 2, 3, 4}) others += StrGrid1->columnWidth(c);
    const int spare = StrGrid1->viewport()->width() - others;
    m_fittingColumns = true;
    StrGrid1->setColumnWidth(1, std::max(kGridWidths[1], spare));
    m_fittingColumns = false;
}

void TXMRP::setNote(const QString& text) { StatusPanels[3]->setText(text); }
void TXMRP::clearNote() { StatusPanels[3]->clear(); }

void TXMRP::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption, QKeySequence key,
                       bool checkable, bool checked) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setCheckable(checkable);
        a->setChecked(checked);
        return a;
    };
    MI_File = MainMenu1->addMenu(QStringLiteral("文件"));
    MI_File->setObjectName(QStringLiteral("MI_File"));
    MI_OpenFile = item(MI_File, "MI_OpenFile", QStringLiteral("打开MRP 文件"), QKeySequence(Qt::CTRL | Qt::Key_O), false, false);
    MI_SavetonewMRPfile = item(MI_File, "MI_SavetonewMRPfile", QStringLiteral("打包新mrp文件"), QKeySequence(Qt::CTRL | Qt::Key_S), false, false);
    MI_Extractfiles = item(MI_File, "MI_Extractfiles", QStringLiteral("解压mrp文件"), QKeySequence(Qt::CTRL | Qt::Key_E), false, false);
    MI_Exit = item(MI_File, "MI_Exit", QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_X), false, false);
    connect(MI_OpenFile, &QAction::triggered, this, &TXMRP::MI_OpenFileClick);
    connect(MI_SavetonewMRPfile, &QAction::triggered, this, [this] { if (onSaveToNewPackage) onSaveToNewPackage(); });
    connect(MI_Extractfiles, &QAction::triggered, this, [this] { if (onExtractFiles) onExtractFiles(); });
    connect(MI_Exit, &QAction::triggered, this, &TXMRP::close);

    MI_AutoWork = MainMenu1->addMenu(QStringLiteral("&Automatic works"));
    MI_AutoWork->setObjectName(QStringLiteral("MI_AutoWork"));
    // Check marks change only in the handlers, never by themselves on a click.
    MI_HexDump = item(MI_AutoWork, "MI_HexDump", QStringLiteral("Auto Hex &Dump"), QKeySequence(Qt::CTRL | Qt::Key_D), true, true);
    MI_AutodoGUnZip = item(MI_AutoWork, "MI_AutodoGUnZip", QStringLiteral("Auto do G&UnZip"), QKeySequence(Qt::CTRL | Qt::Key_U), true, true);
    MI_AutoWork->addSeparator()->setObjectName(QStringLiteral("MI_Sep1"));
    struct Width {
        QAction** action;
        const char* name;
        const char* caption;
        Qt::Key key;
        void (TXMRP::*handler)();
        bool checked;
    };
    const Width widths[] = {
        {&MI_Bitmapwidth8dots, "MI_Bitmapwidth8dots", "Bitmap width: &8 dots", Qt::Key_F1, &TXMRP::set_width_8, false},
        {&MI_Bitmapwidth16dots, "MI_Bitmapwidth16dots", "Bitmap width: &16 dots", Qt::Key_F2, &TXMRP::set_width_16, true},
        {&MI_Bitmapwidth24dots, "MI_Bitmapwidth24dots", "Bitmap width: &24 dots", Qt::Key_F3, &TXMRP::set_width_24, false},
        {&MI_Bitmapwidth32dots, "MI_Bitmapwidth32dots", "Bitmap width: &32 dots", Qt::Key_F4, &TXMRP::set_width_32, false},
        {&MI_Bitmapwidth64dots, "MI_Bitmapwidth64dots", "Bitmap width: &64 dots", Qt::Key_F5, &TXMRP::set_width_64, false},
        {&MI_Bitmapwidth128dots, "MI_Bitmapwidth128dots", "Bitmap width: 128 &dots", Qt::Key_F6, &TXMRP::set_width_128, false},
        {&MI_Bitmapwidth256dots, "MI_Bitmapwidth256dots", "Bitmap width: 256 d&ots", Qt::Key_F7, &TXMRP::set_width_256, false},
    };
    for (const Width& w : widths) {
        *w.action = item(MI_AutoWork, w.name, QString::fromLatin1(w.caption), QKeySequence(Qt::CTRL | w.key), true, w.checked);
        connectHandler(*w.action, w.handler);
    }
    connectHandler(MI_HexDump, &TXMRP::MI_HexDumpClick);
    connectHandler(MI_AutodoGUnZip, &TXMRP::MI_AutodoGUnZipClick);
}

void TXMRP::connectHandler(QAction* item, void (TXMRP::*handler)()) {
    // A checkable action flips its own mark when chosen; the handlers alone decide the marks.
    connect(item, &QAction::triggered, this, [this, item, handler](bool checked) {
        item->setChecked(!checked);
        (this->*handler)();
    });
}

void TXMRP::applyLook() {
    paintBackground(this, QColor(39, 3, 61));
    // The menu bar keeps the desktop's own look; the dark colours are the window's.
    MainMenu1->setPalette(QApplication::style()->standardPalette());
    MainMenu1->setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
    setFont(pixelFont(kSerif, 16));

    QPalette grid = StrGrid1->palette();
    grid.setColor(QPalette::Base, QColor(0, 64, 128));
    grid.setColor(QPalette::Text, Qt::white);
    StrGrid1->setPalette(grid);
    StrGrid1->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: rgb(128,64,64); color: white; "
        "border: 1px solid rgb(90,40,40); padding: 2px; }"));
    paintBackground(Panel3, QColor(0, 153, 153));
    paintBackground(Panel2, QColor(90, 46, 46));

    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, QColor(27, 52, 54));
    memo.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(memo);
    Memo1->setFont(memoFont());

    QPalette edit = Edit1->palette();
    edit.setColor(QPalette::Base, QColor(106, 0, 106));
    edit.setColor(QPalette::Text, Qt::white);
    Edit1->setPalette(edit);

    Splitter1->setStyleSheet(QStringLiteral("QSplitter#Splitter1::handle { background: red; }"));
    Splitter2->setStyleSheet(QStringLiteral("QSplitter#Splitter2::handle { background: rgb(255,128,64); }"));

    Label2->setFont(pixelFont(kKai, 20, true));
    Label2->setStyleSheet(QStringLiteral("color: yellow;"));
    Label2->adjustSize();
    Label1->setFont(pixelFont(kKai, 20));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Button2->setFont(pixelFont(kKai, 17));
    Button2->setStyleSheet(QStringLiteral(
        "QPushButton#Button2 { color: white; background: rgb(39,3,61); border: 1px solid white; }"
        "QPushButton#Button2:pressed { background: rgb(106,0,106); }"));
    for (QLabel* panel : StatusPanels) panel->setStyleSheet(QStringLiteral("color: white;"));
}

void TXMRP::FormCreate() {
    const char* headers[5] = {"No.", "FileName", "Offset", "Length", "unknown"};
    for (int i = 0; i < 5; ++i) {
        StrGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromLatin1(headers[i])));
        StrGrid1->setColumnWidth(i, kGridWidths[i]);
    }
    m_userSizedColumns = false;
    ExeDirectory = pakscope::ExeDirectory();
    setWindowTitle(ApplicationTitle());
    BitmapWidth = 16;
    ResetViewBitmap();
}

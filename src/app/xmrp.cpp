#include "xmrp.h"

#include "entrygrid.h"
#include "hexdump/ui/dumpfont.h"
#include "hexdump/ui/hexmemo.h"
#include "menukeys.h"
#include "viewer/ui/picturepanel.h"

#include "files/wholefile.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

QString ApplicationTitle() {
    return QStringLiteral("Pakscope v" PAKSCOPE_VERSION);
}

namespace {

QFont serifFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    f.setPixelSize(16);
    return f;
}

void paintBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TXMRP::TXMRP(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("XMRP"));
    // The place is the frame's, so the title bar stays on the screen; the size is the client's.
    move(30, 2);
    resize(892, 749);

    Splitter1 = named(new QSplitter(Qt::Vertical, this), "Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);
    buildUpperPanel();
    buildLowerPanel();
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel2);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    buildMenus();
    applyLook();
    FormCreate();
    retranslateUi();
    // At the first-start size the upper panel is 281 high and the lower one has the rest;
    // a larger window gives both more, in the proportion the splitter holds (dragged, and
    // remembered, by the user).
    Splitter1->setSizes({281, std::max(40, height() - MainMenu1->sizeHint().height() - 281 -
                                               Splitter1->handleWidth())});
    // A package file dropped anywhere on the window opens; the boxes that take text drops
    // leave files to the window.
    setAcceptDrops(true);
    FilterEdit->setAcceptDrops(false);
    Memo1->setAcceptDrops(false);
    Memo1->viewport()->setAcceptDrops(false);
    // The menus' shortcuts reach their items from the text boxes too (the filter box, the
    // width box), except the boxes' own editing keys.
    (new MenuKeysFirst(MainMenu1, this))->watchBoxesIn(this);
    // The grid has the keys at start: the filter box would take the menu's Ctrl+X for Cut.
    StrGrid1->setFocus();
}

void TXMRP::buildUpperPanel() {
    Panel1 = named(new QWidget, "Panel1");
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = named(new QSplitter(Qt::Horizontal, Panel1), "Splitter2");
    Splitter2->setHandleWidth(1);
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);

    buildGrid();
    Panel3 = new PicturePanel;
    Panel3->setErrorBoxHook(
        [this](const QString& text) { QMessageBox::critical(this, ApplicationTitle(), text); });
    connect(Panel3, &PicturePanel::controlUsed, this, &TXMRP::clearNote);

    // The filter box stands over the grid only; the picture panel keeps the panel's height.
    auto* gridSide = named(new QWidget, "GridPanel");
    auto* gridLayout = new QVBoxLayout(gridSide);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    gridLayout->addWidget(FilterEdit);
    gridLayout->addWidget(StrGrid1);
    Splitter2->addWidget(gridSide);
    Splitter2->addWidget(Panel3);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({892 - 451 - 1, 451});
}

void TXMRP::buildLowerPanel() {
    Panel2 = named(new QWidget, "Panel2");
    Panel2->installEventFilter(this);
    Button1 = named(new QPushButton(Panel2), "Button1");
    Button1->setGeometry(14, 12, 111, 28);
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TXMRP::Button1Click);
    Label1 = named(new QLabel(Panel2), "Label1");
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
    if (watched == FilterEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FilterEdit->clear();
        return true;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == Panel2) layoutLowerPanel();
        if (watched == StrGrid1->viewport()) fitColumnsToWidth();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TXMRP::setNote(const QString& text) {
    StatusPanels[3]->setText(text);
}
void TXMRP::clearNote() {
    StatusPanels[3]->clear();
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
    setFont(serifFont());

    QPalette filter = FilterEdit->palette();
    filter.setColor(QPalette::Base, QColor(0, 48, 96));
    filter.setColor(QPalette::Text, Qt::white);
    filter.setColor(QPalette::PlaceholderText, QColor(170, 190, 215));
    FilterEdit->setPalette(filter);
    // The grid's own font, with room for Chinese text: the window's serif face has no Chinese,
    // and the face that stands in for it is taller than the serif's line.
    FilterEdit->setFont(StrGrid1->font());
    FilterEdit->setMinimumHeight(FilterEdit->fontMetrics().height() + 10);

    QPalette grid = StrGrid1->palette();
    grid.setColor(QPalette::Base, QColor(0, 64, 128));
    grid.setColor(QPalette::Text, Qt::white);
    StrGrid1->setPalette(grid);
    StrGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(128,64,64); color: white; "
                       "border: 1px solid rgb(90,40,40); padding: 2px; }"));
    paintBackground(Panel2, QColor(90, 46, 46));

    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, QColor(27, 52, 54));
    memo.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(memo);
    Memo1->setFont(DumpFont(17));

    Splitter1->setStyleSheet(QStringLiteral("QSplitter#Splitter1::handle { background: red; }"));
    Splitter2->setStyleSheet(
        QStringLiteral("QSplitter#Splitter2::handle { background: rgb(255,128,64); }"));

    Label1->setFont(KaiFont(20));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    for (QLabel* panel : StatusPanels)
        panel->setStyleSheet(QStringLiteral("color: white;"));
}

void TXMRP::FormCreate() {
    m_userSizedColumns = false;
    ExeDirectory = pakscope::files::ExeDirectory();
    setWindowTitle(ApplicationTitle());
}

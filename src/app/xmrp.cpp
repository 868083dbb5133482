#include "xmrp.h"

#include "diskwatch.h"
#include "dumppanel.h"
#include "entrygrid.h"
#include "entryinspector.h"
#include "filepicker.h"
#include "healthruns.h"
#include "hexdump/ui/hexmemo.h"
#include "languagemenu.h"
#include "mainlook.h"
#include "mainmenus.h"
#include "menukeys.h"
#include "named.h"
#include "textpanel.h"
#include "viewer/ui/picturepanel.h"

#include "dialogs/useranswers.h"
#include "files/wholefile.h"
#include "work/latestrun.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The link of a note that offers Save entry as...
constexpr const char* kSaveEntryLink = "save-entry";
}  // namespace

QString ApplicationTitle() {
    return QStringLiteral("Pakscope v" PAKSCOPE_VERSION);
}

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
    BuildMainMenus(*this);
    PaintMainWindow(*this);
    wireParts();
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

    FilterEdit = named(new QLineEdit, "FilterEdit");
    StrGrid1 = named(new EntryGrid, "StrGrid1");
    StrGrid1->setFilterBox(FilterEdit);
    Panel3 = new PicturePanel;
    Panel3->setErrorCaption(ApplicationTitle());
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
    auto* lower = new DumpPanel;
    Panel2 = lower;
    Button1 = lower->button;
    Label1 = lower->label;
    Memo1 = lower->dump;
    StatBar1 = lower->statusBar;
    StatusPanels = lower->statusPanels;
    connect(Button1, &QPushButton::clicked, this, &TXMRP::Button1Click);
    connect(Memo1, &HexMemo::copyCut, this, &TXMRP::dumpCopyCut);
    // A link in the note offers the action it names.
    connect(StatusPanels[kNotePanel], &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String(kSaveEntryLink)) MI_SaveEntryAsClick();
    });
}

void TXMRP::dumpCopyCut(qsizetype copied, qsizetype selected) {
    const QString action = MI_SaveEntryAs->text().remove(QLatin1Char('&'));
    setNote(tr("只复制了所选 %1 行中的前 %2 行 (复制最多 %3 MiB); 整个条目: %4")
                .arg(qlonglong(selected))
                .arg(qlonglong(copied))
                .arg(qlonglong(HexMemo::kMostCopiedChars >> 20))
                .arg(QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(QLatin1String(kSaveEntryLink), action.toHtmlEscaped())));
}

void TXMRP::setNote(const QString& text) {
    StatusPanels[kNotePanel]->setText(text);
}
void TXMRP::clearNote() {
    StatusPanels[kNotePanel]->clear();
}
bool TXMRP::beginChange() {
    clearNote();
    return m_inspector->settleText();
}

void TXMRP::wireParts() {
    // The classes that do the window's work, over its controls.
    m_memory = new WindowMemory(this, Splitter1, Splitter2, MI_OpenRecent);
    connect(m_memory, &WindowMemory::openRequested, this, &TXMRP::openPackageFrom);
    m_languages = new LanguageMenu(MI_Language, *m_memory);
    m_files = std::make_unique<FilePicker>(this, *m_memory, [this] { return m_session.path(); });
    m_inspector = std::make_unique<EntryInspector>(m_session, *m_memory, *Panel2, Panel3);
    connect(m_inspector->textView(), &TextPanel::changed, this, &TXMRP::report);
    m_runs = std::make_unique<HealthRuns>(this);
    m_saving = std::make_unique<LatestRun>(this);
    m_watch = new DiskWatch(this);
    connect(m_watch, &DiskWatch::changed, this, &TXMRP::packageChangedOnDisk);
    connect(m_watch, &DiskWatch::removed, this, &TXMRP::packageRemovedFromDisk);
    connect(m_runs.get(), &HealthRuns::entryChosen, this, &TXMRP::selectCatalogueEntry);
    connect(StrGrid1, &EntryGrid::entryChosen, this,
            [this](std::size_t row) { inspectEntry(row); });
    connect(MI_Edit, &QMenu::aboutToShow, this, &TXMRP::updateEditItems);
    updateEditItems();
    connect(StrGrid1, &EntryGrid::menuWanted, this, [this](const QPoint& at) {
        updateEditItems();
        GridMenu->popup(at);
    });
    connect(Panel3, &PicturePanel::pixelPicked, this,
            [this](quint64 offset) { m_inspector->showPixelInDump(offset); });
    m_memory->keepCheckMark(MI_FindOnClick, QStringLiteral("find_width_on_click"));
    m_memory->keepCheckMark(MI_TopBitsRed, QStringLiteral("top_bits_red"));
    setAnswers(std::make_shared<UserAnswers>());
}

TXMRP::~TXMRP() = default;

void TXMRP::setAnswers(std::shared_ptr<UserAnswers> answers) {
    Panel3->setAnswers(answers);
    m_inspector->setAnswers(answers);
    m_files->setAnswers(std::move(answers));
}

QAction* TXMRP::languageItem(const QString& code) const {
    return m_languages->item(code);
}

void TXMRP::chooseLanguage(const QString& code) {
    m_languages->choose(code);
}

UserAnswers& TXMRP::answers() const {
    return m_files->answers();
}

void TXMRP::FormCreate() {
    ExeDirectory = pakscope::files::ExeDirectory();
    setWindowTitle(ApplicationTitle());
}

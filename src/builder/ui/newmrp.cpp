// Construction and layout of the builder window, its placement beside the header editor, and
// the dialogs that tests can answer in advance.

#include "newmrp.h"

#include "hdrinfo.h"

#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "debugchannel/idebug.h"
#include "dialogs/useranswers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

using namespace pakscope;
using namespace pakscope::builder;

namespace {

// The output of the builder window: Target.MRP in the user's home folder.
std::filesystem::path DefaultTargetPath() {
    // With HOME unset or empty the result is ./Target.MRP, in the current working directory.
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Target.MRP";
}

}  // namespace

// Places the widgets at fixed positions as children of the window, so that Qt deletes them with
// it. Their captions are left to retranslateUi, which also serves a later change of language.
TNewMRP::TNewMRP(THdrInfo* headerEditor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_headerEditor(headerEditor), m_target(DefaultTargetPath()),
      m_answers(std::make_shared<UserAnswers>()) {
    setObjectName(QStringLiteral("NewMRP"));
    setGeometry(67, 109, 708, 479);

    auto label = [this](const char* name, QRect place) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        return l;
    };
    auto list = [this](const char* name, QRect place) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        // The list may measure one row and use that size for the rest; the style sheet below gives
        // the rows the same height.
        l->setUniformItemSizes(true);
        l->setStyleSheet(QStringLiteral("QListWidget::item { height: 19px; }"));
        return l;
    };
    auto button = [this](const char* name, QRect place, void (TNewMRP::*handler)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        // A null handler leaves the button unconnected; Button8 uses this and is wired to a lambda
        // instead.
        if (handler) connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Label1 = label("Label1", {12, 4, 233, 19});
    Label2 = label("Label2", {426, 32, 258, 19});
    ChkLstBox1 = list("ChkLstBox1", {10, 31, 402, 282});
    ChkLstBox2 = list("ChkLstBox2", {427, 56, 262, 257});
    BitBtn1 = button("BitBtn1", {434, 319, 138, 57}, &TNewMRP::Add_to_new_mrp);
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1 = button("Button1", {602, 319, 76, 25}, &TNewMRP::Sel_all_B);
    Button2 = button("Button2", {602, 351, 76, 25}, &TNewMRP::UnSel_all_B);
    BitBtn2 = button("BitBtn2", {10, 319, 231, 57}, &TNewMRP::Select_one_file);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Button3 = button("Button3", {258, 351, 70, 25}, &TNewMRP::Sel_all_A);
    Button4 = button("Button4", {337, 351, 75, 25}, &TNewMRP::UnSel_all_A);
    Button5 = button("Button5", {10, 383, 399, 49}, &TNewMRP::go_packing_all);
    Button6 = button("Button6", {434, 383, 247, 49}, &TNewMRP::giveUp);
    Button7 = button("Button7", {499, 4, 190, 25}, &TNewMRP::OpenOneMRP);
    Button8 = button("Button8", {259, 4, 145, 25}, nullptr);
    connect(Button8, &QPushButton::clicked, this, [this] { Clear_All_Contents(); });
    Button9 = button("Button9", {258, 319, 154, 25}, &TNewMRP::remove_selected_item);
    Button10 = button("Button10", {416, 4, 75, 25}, &TNewMRP::ShowHeaderEditor);
    Label3 = label("Label3", {12, 446, 677, 19});
    Label3->setStyleSheet(QStringLiteral("color: #C00000;"));
    // Has to come after the last widget is made, since it sets text on the labels and buttons
    // through their pointers.
    retranslateUi();

    // The channel comes first because the diagnostics object is built on it.
    m_channel = std::make_unique<iDebug>();
    m_debug = std::make_unique<DebugChannelDiagnostics>(*m_channel);
}

// Defaulted here, where iDebug and DebugChannelDiagnostics are complete types, as unique_ptr needs
// in order to delete them.
TNewMRP::~TNewMRP() = default;

void TNewMRP::retranslateUi() {
    showCaption();
    Label1->setText(tr("底下列表为新mrp包内资源"));
    Label2->setText(tr("底下是mrp资源（资料源）"));
    BitBtn1->setText(tr("加入到右侧列表"));
    Button1->setText(tr("全选"));
    Button2->setText(tr("反选"));
    BitBtn2->setText(tr("  加入新文件  "));
    Button3->setText(tr("全选"));
    Button4->setText(tr("反选"));
    Button5->setText(tr("确定开始打包"));
    Button6->setText(tr("返回"));
    Button7->setText(tr("打开其他mrp文件"));
    Button8->setText(tr("清空下面列表"));
    Button9->setText(tr("删除上面选中的文件"));
    Button10->setText(tr("编辑档案"));
    // The status is worded afresh by calling the stored function, so it appears in the new
    // language; an empty function gives an empty line.
    Label3->setText(m_status ? m_status() : QString());
    retextComposedRows();
}

void TNewMRP::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

// Return and Enter press the default button, as in a dialog (setDefault alone does nothing
// outside one): BitBtn1, or the button that has the keys. The lists leave these keys to the
// window.
void TNewMRP::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is masked out. With Ctrl, Shift
    // or Alt held the key goes to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    // A focused button that is disabled gives way to BitBtn1. The event is accepted below even
    // when nothing could be clicked.
    QPushButton* button = focused && focused->isEnabled() ? focused : BitBtn1;
    if (button->isVisible() && button->isEnabled()) button->click();
    event->accept();
}

// The caption names the source package on view, if any.
void TNewMRP::showCaption() {
    setWindowTitle(m_sourceName.isEmpty()
                       ? tr("打包新mrp文件")
                       : tr("打包成新的 MRP 檔案 --> 正在看的來源檔案: ") + m_sourceName);
}

void TNewMRP::setAnswers(std::shared_ptr<UserAnswers> answers) {
    // A null argument installs a fresh UserAnswers, so m_answers is not left null for the dialogs
    // that go through it.
    m_answers = answers ? std::move(answers) : std::make_shared<UserAnswers>();
}

// An error box, captioned with the window's caption.
void TNewMRP::tell(const QString& text) {
    answers().tell(this, QMessageBox::Critical, windowTitle(), text);
}

// The status line holds what the last action refused or stopped, until the next action. It
// keeps how to word it, so that it follows a change of language.
void TNewMRP::setStatus(std::function<QString()> text) {
    // The function is kept and called again on a language change, so whatever it captures must
    // stay valid until the next setStatus. An empty function clears the line.
    m_status = std::move(text);
    Label3->setText(m_status ? m_status() : QString());
}

// Tries the right of the anchor, then the left, and otherwise overlaps it on the side with more
// room. For an anchor at x 67, 708 wide, on a 1024 wide screen, a window 598 wide would end at
// 1381 on the right and start at -539 on the left. The room is 249 against 67, so it goes to the
// right edge, at x 426.
QPoint TNewMRP::besidePosition(const QRect& anchor, const QSize& size, const QRect& screen) {
    constexpr int kGap = 8;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a window taller than the screen starts at its top.
    const int top = std::clamp(anchor.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - size.height()));
    // QRect::right() is left + width - 1, hence the + 1 here and in the comparisons with the
    // screen's edge.
    const int right = anchor.right() + 1 + kGap;
    if (right + size.width() <= screen.right() + 1) return {right, top};
    const int left = anchor.left() - kGap - size.width();
    if (left >= screen.left()) return {left, top};
    const int roomRight = screen.right() - anchor.right();
    const int roomLeft = anchor.left() - screen.left();
    const int x = roomRight >= roomLeft ? screen.right() + 1 - size.width() : screen.left();
    // A window wider than the screen would get an x left of it; this keeps its left edge in view.
    return {std::max(x, screen.left()), top};
}

void TNewMRP::placeHeaderEditor() {
    const QScreen* s = screen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // Frame sizes are used on both sides because move() places a window by its frame, so title
    // bars and borders count.
    m_headerEditor->move(
        besidePosition(frameGeometry(), m_headerEditor->frameGeometry().size(), area));
}

QString TNewMRP::chooseFile(const QString& filter) {
    return answers().openFileName(this, QString(), QString(), filter);
}

bool TNewMRP::askClear() {
    // Only an explicit Yes clears; any other answer counts as a refusal.
    return answers().askYesNo(this, QString(), tr("確定要清除底下全部的內容 ?")) ==
           QMessageBox::Yes;
}

#include "newmrp.h"

#include "hdrinfo.h"

#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "debugchannel/idebug.h"
#include "text/gbk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pakscope;
using namespace pakscope::builder;

namespace {

const QString kSourceCaption = QStringLiteral("打包成新的 MRP 檔案 --> 正在看的來源檔案: ");

QString fromBytes(const std::string& s) {
    return QString::fromStdString(s);
}
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString itemName(const Composition& c, std::size_t k) {
    if (k >= c.ComposedRecords.size() || k >= c.ComposedOrigins.size()) return {};
    const std::string& name = c.ComposedRecords[k].Name;
    return c.ComposedOrigins[k] < kPreparedBase ? fromBytes(text::GbkToUtf8(name))
                                                : fromBytes(name);
}

}  // namespace

TNewMRP::TNewMRP(THdrInfo* headerEditor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_headerEditor(headerEditor), m_target(DefaultTargetPath()) {
    setObjectName(QStringLiteral("NewMRP"));
    setWindowTitle(QStringLiteral("打包新mrp文件"));
    setGeometry(67, 109, 708, 479);
    m_message = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    m_done = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("完成"), text);
    };

    auto label = [this](const char* name, const char* caption, QRect place) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        return l;
    };
    auto list = [this](const char* name, QRect place) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setUniformItemSizes(true);
        l->setStyleSheet(QStringLiteral("QListWidget::item { height: 19px; }"));
        return l;
    };
    auto button = [this](const char* name, const char* caption, QRect place,
                         void (TNewMRP::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        if (handler) connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Label1 = label("Label1", "底下列表为新mrp包内资源", {12, 4, 233, 19});
    Label2 = label("Label2", "底下是mrp资源（资料源）", {426, 32, 258, 19});
    ChkLstBox1 = list("ChkLstBox1", {10, 31, 402, 282});
    ChkLstBox2 = list("ChkLstBox2", {427, 56, 262, 257});
    BitBtn1 = button("BitBtn1", "加入到右侧列表", {434, 319, 138, 57}, &TNewMRP::Add_to_new_mrp);
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1 = button("Button1", "全选", {602, 319, 76, 25}, &TNewMRP::Sel_all_B);
    Button2 = button("Button2", "反选", {602, 351, 76, 25}, &TNewMRP::UnSel_all_B);
    BitBtn2 = button("BitBtn2", "  加入新文件  ", {10, 319, 231, 57}, &TNewMRP::Select_one_file);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Button3 = button("Button3", "全选", {258, 351, 70, 25}, &TNewMRP::Sel_all_A);
    Button4 = button("Button4", "反选", {337, 351, 75, 25}, &TNewMRP::UnSel_all_A);
    Button5 = button("Button5", "确定开始打包", {10, 383, 399, 49}, &TNewMRP::go_packing_all);
    Button6 = button("Button6", "返回", {434, 383, 247, 49}, &TNewMRP::giveUp);
    Button7 = button("Button7", "打开其他mrp文件", {499, 4, 190, 25}, &TNewMRP::OpenOneMRP);
    Button8 = button("Button8", "清空下面列表", {259, 4, 145, 25}, nullptr);
    connect(Button8, &QPushButton::clicked, this, [this] { Clear_All_Contents(); });
    Button9 = button("Button9", "删除上面选中的文件", {258, 319, 154, 25},
                     &TNewMRP::remove_selected_item);
    Button10 = button("Button10", "编辑档案", {416, 4, 75, 25}, nullptr);
    Label3 = label("Label3", "", {12, 446, 677, 19});
    Label3->setStyleSheet(QStringLiteral("color: #C00000;"));

    m_channel = std::make_unique<iDebug>();
    m_debug = std::make_unique<DebugChannelDiagnostics>(*m_channel);
}

TNewMRP::~TNewMRP() = default;

void TNewMRP::tell(const QString& text) {
    m_message(text);
}

// The status line holds what the last action refused or stopped, until the next action.
void TNewMRP::setStatus(const QString& text) {
    Label3->setText(text);
}

QPoint TNewMRP::besidePosition(const QRect& anchor, const QSize& size, const QRect& screen) {
    constexpr int kGap = 8;
    const int top = std::clamp(anchor.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - size.height()));
    const int right = anchor.right() + 1 + kGap;
    if (right + size.width() <= screen.right() + 1) return {right, top};
    const int left = anchor.left() - kGap - size.width();
    if (left >= screen.left()) return {left, top};
    const int roomRight = screen.right() - anchor.right();
    const int roomLeft = anchor.left() - screen.left();
    const int x = roomRight >= roomLeft ? screen.right() + 1 - size.width() : screen.left();
    return {std::max(x, screen.left()), top};
}

void TNewMRP::placeHeaderEditor() {
    const QScreen* s = screen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    m_headerEditor->move(
        besidePosition(frameGeometry(), m_headerEditor->frameGeometry().size(), area));
}

QString TNewMRP::chooseFile(const QString& filter) {
    QString path = m_nextOpenFileName;
    m_nextOpenFileName.clear();
    if (path.isEmpty()) path = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    return path;
}

bool TNewMRP::askClear() {
    QMessageBox::StandardButton answer = m_nextAnswer;
    m_nextAnswer = QMessageBox::NoButton;
    if (answer == QMessageBox::NoButton)
        answer =
            QMessageBox::question(this, QString(), QStringLiteral("確定要清除底下全部的內容 ?"),
                                  QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void TNewMRP::StartComposition() {
    setStatus({});
    show();
    raise();
    // The header editor stands beside the builder, never over it.
    m_headerEditor->show();
    placeHeaderEditor();
    // The question comes first: on No the whole previous composition stays usable.
    if (m_composition.ComposedCount() > 0 && !askClear()) return;
    m_composition.reset();
    ChkLstBox1->clear();
    ChkLstBox2->clear();
    setWindowTitle(QStringLiteral("打包新mrp文件"));
}

void TNewMRP::OpenOneMRP() {
    setStatus({});
    const QString path =
        chooseFile(QStringLiteral("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    // A refused file changes nothing; the status line says why.
    const QString name = QFileInfo(path).fileName();
    switch (m_composition.openSource(QFile::encodeName(path).toStdString())) {
    case AddResult::Added:
        break;
    case AddResult::SourceSlotsFull:
        tell(QStringLiteral("來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案").arg(kMaxSourceSlots));
        return;
    case AddResult::NotAPackage:
        setStatus(QStringLiteral("不是 MRP 檔案, 沒有開啟: ") + name);
        return;
    case AddResult::NotARegularFile:
        setStatus(QStringLiteral("不是一般檔案, 沒有開啟: ") + name);
        return;
    default:
        setStatus(QStringLiteral("無法讀取檔案, 沒有開啟: ") + name);
        return;
    }
    setWindowTitle(kSourceCaption + QFileInfo(path).fileName());
    refillSourceList();
}

void TNewMRP::refillSourceList() {
    ChkLstBox2->setUpdatesEnabled(false);
    ChkLstBox2->clear();
    for (std::size_t k = 0; k < m_composition.SourceRecords.count(); ++k)
        addRow(ChkLstBox2, m_composition.sourceRowText(k));
    ChkLstBox2->setUpdatesEnabled(true);
}

void TNewMRP::addRow(QListWidget* list, const std::string& text) {
    auto* item = new QListWidgetItem(fromBytes(text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void TNewMRP::Add_to_new_mrp() {
    setStatus({});
    std::vector<std::size_t> rows;
    for (int i = 0; i < ChkLstBox2->count(); ++i)
        if (ChkLstBox2->item(i)->checkState() == Qt::Checked) rows.push_back(std::size_t(i));
    const std::size_t before = m_composition.ComposedCount();
    if (m_composition.addSourceEntries(rows) == AddResult::ItemsFull) {
        tell(QStringLiteral("新檔案最多只能放 %1 個項目, 這些項目沒有加入").arg(kMaxComposedItems));
        return;
    }
    for (std::size_t k = before; k < m_composition.ComposedCount(); ++k)
        addRow(ChkLstBox1, m_composition.composedRowText(k));
}

void TNewMRP::Select_one_file() {
    setStatus({});
    const QString path = chooseFile(QStringLiteral("All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    if (m_composition.addLooseFile(QFile::encodeName(path).toStdString()) == AddResult::ItemsFull) {
        tell(QStringLiteral("新檔案最多只能放 %1 個項目, 這個檔案沒有加入").arg(kMaxComposedItems));
        return;
    }
    addRow(ChkLstBox1, m_composition.composedRowText(m_composition.ComposedCount() - 1));
}

void TNewMRP::remove_selected_item() {
    setStatus({});
    std::vector<std::size_t> rows;
    for (int i = ChkLstBox1->count() - 1; i >= 0; --i) {
        if (ChkLstBox1->item(i)->checkState() != Qt::Checked) continue;
        rows.push_back(std::size_t(i));
        delete ChkLstBox1->takeItem(i);
    }
    m_composition.removeItems(rows);
}

void TNewMRP::setAllChecks(QListWidget* list, bool checked) {
    setStatus({});
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TNewMRP::Clear_All_Contents() {
    setStatus({});
    if (m_composition.ComposedCount() > 0 && !askClear()) return false;
    m_composition.clearItems();
    ChkLstBox1->clear();
    return true;
}

QString TNewMRP::failureText(const WriteResult& r) const {
    const QString detail = pathText(r.detail);
    switch (r.status) {
    case WriteResult::Status::BadNumber:
        return fromBytes(r.message);
    case WriteResult::Status::CannotWrite:
        return QStringLiteral("寫出檔案時, 發生錯誤: %1\n%2")
            .arg(pathText(m_target.string()), detail);
    default:
        break;
    }
    QString reason;
    switch (r.problem) {
    case ItemProblem::NotRegular:
        reason = QStringLiteral("不是一般檔案 (管道, 裝置或資料夾): ") + detail;
        break;
    case ItemProblem::CannotCompress:
        reason = QStringLiteral("壓縮檔案時, 發生錯誤: ") + detail;
        break;
    case ItemProblem::TooLarge:
        reason = QStringLiteral("檔案太大, 放不進 MRP 檔案");
        break;
    case ItemProblem::PackageTooLarge:
        reason = QStringLiteral("新檔案會超過 4 GB");
        break;
    case ItemProblem::ReadsShort:
        reason = QStringLiteral("來源檔案已改變或已損壞, 資料不足: ") + detail;
        break;
    case ItemProblem::Changed:
        reason = QStringLiteral("檔案在打包時改變了: ") + detail;
        break;
    default:
        reason = QStringLiteral("無法讀取檔案: ") + detail;
        break;
    }
    return QStringLiteral("打包在第 %1 項 (%2) 停止: %3\n%4 沒有改變")
        .arg(r.failedItem + 1)
        .arg(itemName(m_composition, r.failedItem), reason, pathText(m_target.string()));
}

void TNewMRP::go_packing_all() {
    setStatus({});
    QProgressDialog progress(QStringLiteral("确定开始打包"), QStringLiteral("取消"), 0, 1, this);
    // While it shows, the dialog is the only window that takes input, so nothing can change
    // the composition under the run; before it shows, input waits.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);

    // The run goes on a thread of its own, so that neither the compression nor a slow disk
    // holds this thread up: it only shows the figures and carries Cancel over, once a frame.
    struct Shared {
        std::mutex lock;
        std::condition_variable ended;
        bool finished = false;
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> total{1};
        std::atomic<bool> cancelled{false};
    } shared;
    const Progress report = [&shared](std::size_t done, std::size_t total) {
        shared.total = total;
        shared.done = done;
        return !shared.cancelled;
    };
    Diagnostics& debug = m_debugOverride ? *m_debugOverride : *m_debug;
    const HeaderFields fields = m_headerEditor->fields();
    WriteResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        std::jthread run([&] {
            r = WritePackage(m_composition, fields, m_target, debug, report);
            const std::lock_guard lock(shared.lock);
            shared.finished = true;
            shared.ended.notify_all();
        });
        for (;;) {
            progress.setMaximum(int(shared.total));
            progress.setValue(int(std::min(shared.done.load(), shared.total.load())));
            QApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
            if (m_progressHook) m_progressHook(progress);
            if (progress.wasCanceled()) shared.cancelled = true;
            std::unique_lock lock(shared.lock);
            if (shared.ended.wait_for(lock, std::chrono::milliseconds(15),
                                      [&] { return shared.finished; }))
                break;
        }
    }
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (r.ok()) {
        m_done(QStringLiteral("已寫出 %1\n共 %2 個項目")
                   .arg(pathText(m_target.string()))
                   .arg(r.entries));
        return;
    }
    if (r.status == WriteResult::Status::Cancelled) {
        setStatus(QStringLiteral("已取消打包, %1 沒有改變").arg(pathText(m_target.string())));
        return;
    }
    tell(failureText(r));
}

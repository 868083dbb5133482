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

using namespace pakscope;
using namespace pakscope::builder;

namespace {

const QString kSourceCaption = QStringLiteral("打包成新的 MRP 檔案 --> 正在看的來源檔案: ");

QString fromBytes(const std::string& s) { return QString::fromStdString(s); }

QString itemName(const Composition& c, std::size_t k) {
    const std::string& name = c.ComposedRecords.at(k).Name;
    return c.ComposedOrigins.at(k) < kPreparedBase ? fromBytes(text::GbkToUtf8(name)) : fromBytes(name);
}

}  // namespace

TNewMRP::TNewMRP(THdrInfo* headerEditor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_headerEditor(headerEditor), m_target(DefaultTargetPath()) {
    setObjectName(QStringLiteral("NewMRP"));
    setWindowTitle(QStringLiteral("打包新mrp文件"));
    setGeometry(67, 109, 708, 479);
    m_message = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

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
    auto button = [this](const char* name, const char* caption, QRect place, void (TNewMRP::*handler)()) {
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
    Button9 = button("Button9", "删除上面选中的文件", {258, 319, 154, 25}, &TNewMRP::remove_selected_item);
    Button10 = button("Button10", "编辑档案", {416, 4, 75, 25}, nullptr);

    m_channel = std::make_unique<iDebug>();
    m_debug = std::make_unique<DebugChannelDiagnostics>(*m_channel);
}

TNewMRP::~TNewMRP() = default;

void TNewMRP::tell(const QString& text) { m_message(text); }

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
        answer = QMessageBox::question(this, QString(), QStringLiteral("確定要清除底下全部的內容 ?"),
                                       QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void TNewMRP::StartComposition() {
    show();
    raise();
    m_headerEditor->show();
    // The question comes first: on No the whole previous composition stays usable.
    if (m_composition.ComposedCount() > 0 && !askClear()) return;
    m_composition.reset();
    ChkLstBox1->clear();
    ChkLstBox2->clear();
    setWindowTitle(QStringLiteral("打包新mrp文件"));
}

void TNewMRP::OpenOneMRP() {
    const QString path = chooseFile(QStringLiteral("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    switch (m_composition.openSource(QFile::encodeName(path).toStdString())) {
    case AddResult::Added: break;
    case AddResult::SourceSlotsFull:
        tell(QStringLiteral("At most %1 source packages fit one composition.").arg(kMaxSourceSlots));
        return;
    default: return;  // not a package, or cannot be opened: nothing changes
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
    std::vector<std::size_t> rows;
    for (int i = 0; i < ChkLstBox2->count(); ++i)
        if (ChkLstBox2->item(i)->checkState() == Qt::Checked) rows.push_back(std::size_t(i));
    const std::size_t before = m_composition.ComposedCount();
    if (m_composition.addSourceEntries(rows) == AddResult::ItemsFull) {
        tell(QStringLiteral("A package holds at most %1 items; these entries were not added.").arg(kMaxComposedItems));
        return;
    }
    for (std::size_t k = before; k < m_composition.ComposedCount(); ++k)
        addRow(ChkLstBox1, m_composition.composedRowText(k));
}

void TNewMRP::Select_one_file() {
    const QString path = chooseFile(QStringLiteral("All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    if (m_composition.addLooseFile(QFile::encodeName(path).toStdString()) == AddResult::ItemsFull) {
        tell(QStringLiteral("A package holds at most %1 items; the file was not added.").arg(kMaxComposedItems));
        return;
    }
    addRow(ChkLstBox1, m_composition.composedRowText(m_composition.ComposedCount() - 1));
}

void TNewMRP::remove_selected_item() {
    std::vector<std::size_t> rows;
    for (int i = ChkLstBox1->count() - 1; i >= 0; --i) {
        if (ChkLstBox1->item(i)->checkState() != Qt::Checked) continue;
        rows.push_back(std::size_t(i));
        delete ChkLstBox1->takeItem(i);
    }
    m_composition.removeItems(rows);
}

void TNewMRP::setAllChecks(QListWidget* list, bool checked) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TNewMRP::Clear_All_Contents() {
    if (m_composition.ComposedCount() > 0 && !askClear()) return false;
    m_composition.clearItems();
    ChkLstBox1->clear();
    return true;
}

void TNewMRP::go_packing_all() {
    QProgressDialog progress(QStringLiteral("确定开始打包"), QString(), 0, 1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setCancelButton(nullptr);
    const Progress report = [&](std::size_t done, std::size_t total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Diagnostics& debug = m_debugOverride ? *m_debugOverride : *m_debug;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WriteResult r = WritePackage(m_composition, m_headerEditor->fields(), m_target, debug, FindGzip(), report);
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (r.ok()) return;
    if (r.status == WriteResult::Status::ItemFailed) {
        tell(QStringLiteral("Packing stopped at item %1 (%2): %3\n%4 was not changed.")
                 .arg(r.failedItem + 1)
                 .arg(itemName(m_composition, r.failedItem), fromBytes(r.message), fromBytes(m_target.string())));
    } else {
        tell(fromBytes(r.message));
    }
}

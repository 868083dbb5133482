// The File menu's handlers: opening a package (from the menu, the recent list, a drop),
// saving it, the question about unsaved changes, Verify and Compare with...

#include "xmrp.h"

#include "diskwatch.h"
#include "entrygrid.h"
#include "entryinspector.h"
#include "filepicker.h"
#include "healthruns.h"
#include "viewer/ui/picturepanel.h"

#include "builder/packageplan.h"
#include "dialogs/progressrun.h"
#include "dialogs/useranswers.h"
#include "package/describe.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

using namespace pakscope;
using Kind = WindowMemory::FileKind;

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
// The first local file a drag carries.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}
}  // namespace

void TXMRP::MI_OpenFileClick() {
    if (!beginChange() || !settleUnsavedChanges()) return;
    const QString path = m_files->openName(
        Kind::Packages, QString(), tr("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    if (!path.isEmpty()) LoadPackage(path);
}

void TXMRP::openPackageFrom(const QString& path) {
    if (beginChange() && settleUnsavedChanges()) LoadPackage(path);
}

void TXMRP::LoadPackage(const QString& path) {
    clearNote();
    // A file that cannot be opened or is no package changes nothing but the note that says so.
    if (const std::optional<QString> refused = m_session.load(path)) return setNote(*refused);
    Panel3->forgetEntryWidths();  // the widths set belong to the entries of the last package
    showOpenedPackage();
}

void TXMRP::showOpenedPackage() {
    m_memory->rememberPackage(m_session.path());
    m_watch->follow(m_session.path(), m_session.file()->fd());
    const LoadedPackage& loaded = m_session.package();
    updateTitle();
    StrGrid1->setPlan(&m_session.plan(), EntryModel::Checks::Drop);
    showFigures();
    showWalkEnd();
    m_inspector->clear();
    updateEditItems();
    // How each entry is stored, and whether its stream is sound, fills in after the grid shows.
    m_runs->checkStreams(m_session.file(), loaded.catalogue.entries,
                         [this](std::vector<health::StreamCheck> checks) {
                             StrGrid1->setChecks(m_session.package().catalogue.entries,
                                                 std::move(checks));
                             emit streamChecksShown();
                         });
    emit packageLoaded();
}

// The designed Chinese keeps the designed English words, as the command line writes them; the
// other languages word them their own way.
void TXMRP::showFigures() {
    const bool open = m_session.isOpen();
    const PackageHeader header = open ? m_session.package().header : PackageHeader{};
    StatusPanels[kFileSizePanel]->setText(
        tr("file size: %1 bytes").arg(qs(SignedDecimal(header.FileSize))));
    StatusPanels[kHeaderSizePanel]->setText(
        tr("header size: %1 bytes").arg(qs(SignedDecimal(header.HeaderSize))));
    StatusPanels[kContentPanel]->setText(
        tr("content: %1 files").arg(open ? m_session.plan().rows().size() : 0));
    StatusPanels[kInfoPanel]->setText(
        open ? tr("info. offset: %1").arg(qs(DollarHex(header.InfoOffset))) : QString());
}

void TXMRP::showWalkEnd() {
    // The index holds more than the tables take: say where the listing stopped.
    const LoadedPackage& loaded = m_session.package();
    const QString count = QString::number(loaded.catalogue.count());
    QStringList notes;
    if (loaded.walkEnd == WalkEnd::EntryLimit) notes << tr("索引截斷於 %1 個檔案").arg(count);
    if (loaded.walkEnd == WalkEnd::PoolFull)
        notes << tr("名稱區已滿, 索引截斷於 %1 個檔案").arg(count);
    // A file cut short: the header's FileSize (shown beside) claims more than there is.
    if (loaded.bytesOnDisk < loaded.header.FileSize)
        notes << tr("檔案只有 %1 位元組").arg(qulonglong(loaded.bytesOnDisk));
    StatusPanels[kWalkEndPanel]->setText(notes.join(QStringLiteral("; ")));
}

void TXMRP::updateTitle() {
    if (!m_session.isOpen()) return;
    // A leading "*" while the plan holds changes not yet saved.
    setWindowTitle((m_session.unsaved() ? QStringLiteral("*") : QString()) + ApplicationTitle() +
                   tr(" --> 解析檔案: ") + QFileInfo(m_session.path()).fileName());
}

bool TXMRP::savePlan(const QString& path) {
    PackageSession::ToSave what = m_session.planToSave();
    if (!what.plan) {
        tellProblem(what.problem);
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    // The writing goes on another thread under a progress dialog with Cancel; it reads the
    // plan's own copy, and the dialog keeps every change away from the window meanwhile.
    m_watch->hold(true);
    const builder::WriteResult written = RunWithProgress<builder::WriteResult>(
        {this, *m_saving, tr("正在保存 %1").arg(name), tr("取消"), m_progressHook},
        [plan = std::move(*what.plan),
         out = std::filesystem::path(QFile::encodeName(path).toStdString())](
            const WorkProgress& report) {
            builder::NoDiagnostics quiet;
            return builder::WritePlan(plan, out, quiet, report);
        });
    m_watch->hold(false);
    if (written.status == builder::WriteResult::Status::Cancelled) {
        setNote(tr("已取消保存, %1 没有改变").arg(name));
        return false;
    }
    if (!written.ok()) {
        tellProblem(tr("寫出檔案時, 發生錯誤: ") + qs(written.message));
        return false;
    }
    // The package written is the one open now; the entry shown stays.
    const PackageSession::Outcome reopened = m_session.saved(path, written);
    if (!reopened.problem.isEmpty()) {
        tellProblem(reopened.problem);
        return false;
    }
    if (!m_session.plan().carriedOver()) Panel3->forgetEntryWidths();
    showOpenedPackage();
    if (row && *row < m_session.plan().rows().size()) {
        StrGrid1->showRow(*row, false);
        inspectEntry(*row);
    }
    setNote(reopened.note);
    return true;
}

bool TXMRP::MI_SaveClick() {
    if (!beginChange() || !m_session.isOpen()) return false;
    // Changes kept over a file that changed on disk: writing them replaces that file.
    if (m_watch->state() == DiskWatch::State::Changed) {
        const QString name = QFileInfo(m_session.path()).fileName();
        const auto answer =
            answers().choose(this, ApplicationTitle(),
                             tr("%1 在打开之后已在磁盘上被更改.\n用你的版本覆盖它吗?").arg(name),
                             {{QMessageBox::Save, tr("覆盖")}, {QMessageBox::Cancel, tr("取消")}},
                             QMessageBox::Cancel);
        if (answer != QMessageBox::Save) {
            setNote(tr("已取消"));
            return false;
        }
    }
    return savePlan(m_session.path());
}

bool TXMRP::MI_SaveAsClick() {
    if (!beginChange() || !m_session.isOpen()) return false;
    const QString path = m_files->saveName(Kind::Packages, QFileInfo(m_session.path()).fileName());
    if (path.isEmpty()) setNote(tr("已取消"));
    return !path.isEmpty() && savePlan(path);
}

bool TXMRP::settleUnsavedChanges() {
    if (!m_session.unsaved()) return true;
    // "The package was changed. Save the changes?" Save / Don't save / Cancel
    switch (answers().choose(this, ApplicationTitle(), tr("檔案已修改, 是否儲存變更?"),
                             {{QMessageBox::Save, tr("儲存")},
                              {QMessageBox::Discard, tr("不儲存")},
                              {QMessageBox::Cancel, tr("取消")}},
                             QMessageBox::Save)) {
    case QMessageBox::Save:
        return MI_SaveClick();
    case QMessageBox::Discard:
        return true;
    default:
        setNote(tr("已取消"));
        return false;
    }
}

void TXMRP::closeEvent(QCloseEvent* event) {
    if (!m_inspector->settleText() || !settleUnsavedChanges()) return event->ignore();
    m_memory->saveWindowState();
    QMainWindow::closeEvent(event);
}

void TXMRP::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TXMRP::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openPackageFrom(path);
}

void TXMRP::MI_VerifyClick() {
    clearNote();
    if (!m_session.isOpen()) return setNote(tr("沒有開啟的 MRP 檔案"));
    m_runs->verify(m_session.file(), m_session.path(), m_session.plan().modified());
}

void TXMRP::MI_CompareWithClick() {
    clearNote();
    if (!m_session.isOpen()) return setNote(tr("沒有開啟的 MRP 檔案"));
    const QString other = m_files->openName(Kind::Packages, tr("與哪個 MRP 檔案比較?"),
                                            tr("MRP files (*.MRP *.mrp);;All files (*)"));
    if (!other.isEmpty())
        m_runs->compare(m_session.file(), m_session.path(), other, m_session.plan().modified());
}

void TXMRP::selectCatalogueEntry(std::size_t entry) {
    if (entry >= m_session.package().catalogue.count()) return;
    const std::optional<std::size_t> row = m_session.rowOfCatalogueEntry(entry);
    if (!row) return setNote(tr("這個檔案已經修改或刪除"));
    StrGrid1->showRow(*row, true);
    show();
    raise();
    activateWindow();
    inspectEntry(*row);
}

QString TXMRP::dialogFolder(FileKind kind) const {
    return m_files->folder(kind);
}

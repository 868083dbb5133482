// Changing the open package's entries: replace, save, rename, delete, add, and a picture
// from a PNG. Every change goes into the edit plan; nothing is written until Save.

#include "xmrp.h"

#include "entrygrid.h"
#include "entrymodel.h"
#include "viewer/ui/picturepanel.h"

#include "entry/showentry.h"
#include "package/describe.h"
#include "text/filename.h"
#include "text/gbk.h"
#include "viewer/picture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSaveFile>
#include <QSortFilterProxyModel>

#include <algorithm>

using namespace pakscope;

namespace {

// encodeName gives the name in the bytes the file system uses, and the path is built from those
// bytes.
std::filesystem::path localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString shownName(std::string_view gbk) {
    return QString::fromStdString(text::GbkToUtf8(gbk));
}

}  // namespace

// The grid shows its rows filtered and sorted, so EntryAt turns the current cell into a row of the
// plan. The result is checked against the plan's size, so a caller may index m_plan.rows() with it
// directly. It is empty when no entry is current.
std::optional<std::size_t> TXMRP::currentRow() const {
    const std::optional<std::size_t> row = EntryAt(StrGrid1->currentIndex());
    return row && *row < m_plan.rows().size() ? row : std::nullopt;
}

// Rows of the plan in ascending order, each once, whatever order the grid shows them in. With
// nothing selected the current row stands in, so the result is empty only when there is no current
// row either.
std::vector<std::size_t> TXMRP::selectedRows() const {
    std::vector<std::size_t> rows;
    if (const QItemSelectionModel* selection = StrGrid1->selectionModel())
        for (const QModelIndex& cell : selection->selectedIndexes())
            if (const std::optional<std::size_t> row = EntryAt(cell)) rows.push_back(*row);
    if (rows.empty())
        if (const std::optional<std::size_t> row = currentRow()) rows.push_back(*row);
    // The selection lists cells, not rows: two whole rows of seven columns give fourteen numbers,
    // which sorting and unique bring down to two. unique drops only neighbouring duplicates, so
    // the sort has to come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TXMRP::updateEditItems() {
    const bool open = !CurrentPackagePath.isEmpty();
    for (QAction* item : {MI_ReplaceWithFile, MI_SaveEntryAs, MI_Rename, MI_Delete, MI_AddFiles,
                          MI_Save, MI_SaveAs})
        item->setEnabled(open);
    const std::optional<std::size_t> row = currentRow();
    // The row is tested before it is used as an index; without a current entry the item is simply
    // disabled.
    MI_ReplacePicture->setEnabled(row && entry::IsPicture(m_plan.rows()[*row].item.Name));
}

namespace {

QString folderKey(TXMRP::FileKind kind) {
    switch (kind) {
    case TXMRP::FileKind::Packages:
        return QStringLiteral("folders/packages");
    case TXMRP::FileKind::LooseFiles:
        return QStringLiteral("folders/files");
    case TXMRP::FileKind::Pictures:
        break;
    }
    // Pictures breaks out of the switch to here, so the function returns a key on every path.
    return QStringLiteral("folders/pictures");
}

}  // namespace

// Tries the folder last used for this kind of file, then the open package's folder, then the home
// folder. A remembered folder that no longer exists is passed over.
QString TXMRP::dialogFolder(FileKind kind) const {
    const QString last = m_settings ? m_settings->value(folderKey(kind)).toString()
                                    : m_lastFolders[std::size_t(kind)];
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    if (!CurrentPackagePath.isEmpty()) return QFileInfo(CurrentPackagePath).absolutePath();
    return QDir::homePath();
}

void TXMRP::rememberFolder(FileKind kind, const QString& pickedFile) {
    const QString folder = QFileInfo(pickedFile).absolutePath();
    // Kept in memory as well as in the settings, because dialogFolder reads this array when there
    // is no settings object.
    m_lastFolders[std::size_t(kind)] = folder;
    if (m_settings) m_settings->setValue(folderKey(kind), folder);
}

QString TXMRP::pickOpenName(FileKind kind, const QString& caption, const QString& filter) {
    QString path;
    // The swap takes a name set beforehand and empties the member in one step, so such a name
    // answers one call and the next call asks with the dialog again.
    path.swap(m_nextOpenFileName);
    if (path.isEmpty())
        path = QFileDialog::getOpenFileName(this, caption, dialogFolder(kind), filter);
    if (!path.isEmpty()) rememberFolder(kind, path);
    return path;
}

// Files set beforehand take the place of the dialog for one call. Without `many` the list holds at
// most one file; an empty list means the choice was cancelled, and the remembered folder then
// stays as it was.
QStringList TXMRP::pickFiles(FileKind kind, const QString& filter, bool many) {
    QStringList files;
    files.swap(m_nextFileNames);
    if (!files.isEmpty()) {
        if (!many) files = files.mid(0, 1);
    } else if (many) {
        files = QFileDialog::getOpenFileNames(this, QString(), dialogFolder(kind), filter);
    } else if (const QString file =
                   QFileDialog::getOpenFileName(this, QString(), dialogFolder(kind), filter);
               !file.isEmpty()) {
        files = QStringList{file};
    }
    if (!files.isEmpty()) rememberFolder(kind, files.first());
    return files;
}

QString TXMRP::pickSaveName(FileKind kind, const QString& name) {
    QString path;
    path.swap(m_nextSaveFileName);
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QString(),
                                            dialogFolder(kind) + QLatin1Char('/') + name);
    if (!path.isEmpty()) rememberFolder(kind, path);
    return path;
}

// Brings the window in line with the plan after an edit. showRow is a row of the plan, not a place
// in the grid, and the model must have the plan before that row is looked up through the proxy.
void TXMRP::planChanged(std::optional<std::size_t> showRow) {
    m_entries->setPlan(&m_plan);
    fitGridColumns();
    updateTitle();
    StatusPanels[2]->setText(QString::fromStdString(ContentText(m_plan.rows().size())));
    // The entry shown may be the one just replaced or deleted, so it is cleared before showRow is
    // inspected afresh.
    clearShownEntry();
    if (showRow && *showRow < m_plan.rows().size()) {
        // The changed row becomes the current one (when the filter shows it) and shows its new
        // bytes.
        const QModelIndex shown = m_shownRows->mapFromSource(m_entries->index(int(*showRow), 1));
        // The index is invalid when the filter hides the row; the grid's current cell is then left
        // alone, but the entry is still inspected.
        if (shown.isValid()) StrGrid1->setCurrentIndex(shown);
        inspectEntry(*showRow);
    }
    updateEditItems();
}

void TXMRP::MI_ReplaceWithFileClick() {
    clearNote();
    const std::optional<std::size_t> row = currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    const QStringList files = pickFiles(FileKind::LooseFiles, tr("All files (*)"), false);
    if (files.isEmpty()) return setNote(tr("已取消"));
    // Opened here to find out whether it can be read and how long it is; the plan itself is given
    // the path.
    const auto file = FileSource::open(localPath(files.first()));
    if (!file) return tellProblem(tr("無法開啟檔案: ") + files.first());
    const QString name = shownName(m_plan.rows()[*row].item.Name);
    (void)m_plan.replace(*row, builder::ItemSource::file(localPath(files.first())), file->size());
    planChanged(row);
    setNote(tr("已替換: ") + name);
}

void TXMRP::MI_SaveEntryAsClick() {
    clearNote();
    const std::optional<std::size_t> row = currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    // The bytes as shown: decompressed when the window shows them so.
    const bool decompress =
        m_shownEntry == row ? m_shownDecompressed : MI_AutodoGUnZip->isChecked();
    const roundtrip::EditRow& entry = m_plan.rows()[*row];
    const std::optional<std::string> plain = text::GbkFileName(entry.item.Name);
    const QString path = pickSaveName(FileKind::LooseFiles, plain ? QString::fromStdString(*plain)
                                                                  : QStringLiteral("entry"));
    if (path.isEmpty()) return setNote(tr("已取消"));

    roundtrip::ContentView content = roundtrip::OpenContent(entry.item.source);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a file already at
    // this path keeps its contents until then.
    QSaveFile out(path);
    if (!content.source || !out.open(QIODevice::WriteOnly))
        return tellProblem(tr("寫出檔案時, 發生錯誤: ") + path);
    const entry::Streamed s =
        entry::StreamEntry(*content.source, content.offset, content.length, decompress,
                           [&](std::span<const std::uint8_t> piece) {
                               return out.write(reinterpret_cast<const char*>(piece.data()),
                                                qint64(piece.size())) == qint64(piece.size());
                           });
    // A decompressed entry is judged by the decompressor's result, since its output length differs
    // from the stored one. A raw entry must match its stored length: 900 bytes out of 1000 is not
    // whole.
    const bool whole = s.readable && (!s.decompressed || s.result.ok()) &&
                       (s.decompressed || s.bytes == content.length);
    // commit is reached only for a whole stream; anything less is dropped and reported.
    if (!whole || !out.commit()) {
        out.cancelWriting();
        return tellProblem(tr("寫出檔案時, 發生錯誤: ") + path);
    }
    setNote(tr("已另存: %1 (%2 位元組)").arg(QFileInfo(path).fileName()).arg(qulonglong(s.bytes)));
}

void TXMRP::MI_RenameClick() {
    clearNote();
    const std::optional<std::size_t> row = currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    const QString old = shownName(m_plan.rows()[*row].item.Name);
    QString typed;
    // An optional rather than an empty string marks "nothing set", so an empty name set beforehand
    // still counts as typed and reaches the blank-name message below.
    if (m_nextRenameText) {
        typed = *m_nextRenameText;
        m_nextRenameText.reset();
    } else {
        bool ok = false;
        typed = QInputDialog::getText(this, ApplicationTitle(), tr("新檔名:"), QLineEdit::Normal,
                                      old, &ok);
        if (!ok) return setNote(tr("已取消"));
    }
    const std::optional<std::string> gbk = text::Utf8ToGbk(typed.toStdString());
    if (typed.isEmpty()) return tellProblem(tr("檔名不可空白"));
    if (!gbk) return tellProblem(tr("檔名含有 GBK 無法表示的字元: ") + typed);
    // The limit counts GBK bytes, not characters: ten Chinese characters take twenty bytes. The
    // failed conversion is ruled out above, before gbk is dereferenced.
    if (gbk->size() > kMaxNameBytes)
        return tellProblem(tr("檔名太長: 最多 %1 位元組").arg(kMaxNameBytes));
    (void)m_plan.rename(*row, *gbk);
    planChanged(row);
    setNote(tr("已改名: ") + old + QStringLiteral(" -> ") + typed);
}

void TXMRP::MI_DeleteClick() {
    clearNote();
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.empty()) return setNote(tr("請先選擇檔案"));
    // All rows go in one call, so every number refers to the plan as it stood before the deletion.
    const std::size_t removed = m_plan.remove(rows);
    planChanged(std::nullopt);
    setNote(tr("已刪除 %1 個檔案").arg(qulonglong(removed)));
}

void TXMRP::MI_AddFilesClick() {
    clearNote();
    if (CurrentPackagePath.isEmpty()) return;
    const QStringList files = pickFiles(FileKind::LooseFiles, tr("All files (*)"), true);
    if (files.isEmpty()) return setNote(tr("已取消"));
    std::size_t added = 0;
    QStringList refused;
    for (const QString& path : files) {
        const auto file = FileSource::open(localPath(path));
        const std::optional<std::string> gbk =
            text::Utf8ToGbk(QFileInfo(path).fileName().toStdString());
        // One unusable file does not stop the others; its name is collected and reported after the
        // loop. The conversion is tested before its value is read.
        if (!file || !gbk || gbk->empty() || gbk->size() > kMaxNameBytes) {
            refused << QFileInfo(path).fileName();
            continue;
        }
        m_plan.add(localPath(path), *gbk, file->size());
        ++added;
    }
    // The window is refreshed once, after the loop, and shows the plan's last row: row 11 when the
    // plan now holds 12. If every file was refused, the grid and the entry shown are left as they
    // were.
    if (added > 0) planChanged(m_plan.rows().size() - 1);
    setNote(tr("已加入 %1 個檔案").arg(qulonglong(added)));
    if (!refused.isEmpty()) tellProblem(tr("無法加入: ") + refused.join(QStringLiteral(", ")));
}

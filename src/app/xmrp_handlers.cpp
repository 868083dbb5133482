// The handlers of the entries: showing one, and the Edit menu's changes. Each asks what it
// needs, has the package session or the inspector do the work, and says what came of it.

#include "xmrp.h"

#include "entrygrid.h"
#include "entryinspector.h"
#include "filepicker.h"
#include "findinentries.h"
#include "textpanel.h"
#include "viewer/ui/picturepanel.h"

#include "dialogs/useranswers.h"
#include "text/filename.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pakscope;
using Kind = WindowMemory::FileKind;

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

void TXMRP::inspectEntry(std::size_t entry, bool forceDecompress) {
    if (entry >= m_session.plan().rows().size() || m_inspector->keepsText(entry, forceDecompress))
        return;
    // Text kept in the text view keeps its row the current one.
    if (!beginChange()) return (void)StrGrid1->showRow(*m_inspector->shownRow(), false);
    m_inspector->inspect(entry, MI_HexDump->isChecked(),
                         MI_AutodoGUnZip->isChecked() || forceDecompress);
    updateEditItems();
}

void TXMRP::MI_HexDumpClick() {
    clearNote();
    MI_HexDump->setChecked(!MI_HexDump->isChecked());
}

void TXMRP::MI_AutodoGUnZipClick() {
    clearNote();
    MI_AutodoGUnZip->setChecked(!MI_AutodoGUnZip->isChecked());
}

void TXMRP::Button1Click() {
    // Enabled only while a gzip entry is on screen undecompressed: show it decompressed.
    if (const auto shown = m_inspector->shownRow(); Button1->isEnabled() && shown)
        inspectEntry(*shown, true);
}

void TXMRP::updateEditItems() {
    // Undo and Redo say what they would take back or make again.
    const QUndoStack& steps = m_session.history();
    const auto caption = [](const QString& word, const QString& step) {
        return step.isEmpty() ? word : word + QLatin1Char(' ') + step;
    };
    MI_Undo->setText(caption(tr("撤销"), steps.undoText()));
    MI_Undo->setEnabled(steps.canUndo());
    MI_Redo->setText(caption(tr("重做"), steps.redoText()));
    MI_Redo->setEnabled(steps.canRedo());
    for (QAction* item : {MI_ReplaceWithFile, MI_SaveEntryAs, MI_Rename, MI_Delete, MI_AddFiles,
                          MI_FindInEntries, MI_Save, MI_SaveAs})
        item->setEnabled(m_session.isOpen());
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    MI_ReplacePicture->setEnabled(row && m_session.rowIsPicture(*row));
}

void TXMRP::planChanged(std::optional<std::size_t> showRow) {
    StrGrid1->setPlan(&m_session.plan());
    updateTitle();
    showFigures();
    m_inspector->clear();
    // The changed row becomes the current one (when the filter shows it) with its new bytes.
    if (showRow && *showRow < m_session.plan().rows().size()) {
        StrGrid1->showRow(*showRow, false);
        inspectEntry(*showRow);
    }
    updateEditItems();
}

void TXMRP::report(const PackageSession::Outcome& outcome) {
    if (outcome.planChanged) planChanged(outcome.showRow);
    if (!outcome.note.isEmpty()) setNote(outcome.note);
    if (!outcome.problem.isEmpty()) tellProblem(outcome.problem);
}

void TXMRP::tellProblem(const QString& text) {
    setNote(text);
    answers().tell(this, QMessageBox::Warning, ApplicationTitle(), text);
}

void TXMRP::MI_UndoClick() {
    if (!beginChange()) return;
    report(m_session.undo());
}

void TXMRP::MI_RedoClick() {
    if (!beginChange()) return;
    report(m_session.redo());
}

void TXMRP::MI_ReplaceWithFileClick() {
    if (!beginChange()) return;
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    const QStringList files = m_files->openNames(Kind::LooseFiles, tr("All files (*)"), false);
    if (files.isEmpty()) return setNote(tr("已取消"));
    report(m_session.replace(*row, files.first()));
}

void TXMRP::MI_SaveEntryAsClick() {
    clearNote();
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    // The bytes as shown: decompressed when the window shows them so.
    const bool decompress = m_inspector->shownRow() == row ? m_inspector->shownDecompressed()
                                                           : MI_AutodoGUnZip->isChecked();
    const std::optional<std::string> plain =
        text::GbkFileName(m_session.plan().rows()[*row].item.Name);
    const QString path = m_files->saveName(Kind::LooseFiles, plain ? QString::fromStdString(*plain)
                                                                   : QStringLiteral("entry"));
    if (path.isEmpty()) return setNote(tr("已取消"));
    report(m_session.saveEntry(*row, path, decompress));
}

void TXMRP::MI_RenameClick() {
    if (!beginChange()) return;
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    const std::optional<QString> typed =
        answers().text(this, ApplicationTitle(), tr("新檔名:"), m_session.rowName(*row));
    if (!typed) return setNote(tr("已取消"));
    report(m_session.rename(*row, *typed));
}

void TXMRP::MI_DeleteClick() {
    if (!beginChange()) return;
    const std::vector<std::size_t> rows = StrGrid1->selectedRows();
    if (rows.empty()) return setNote(tr("請先選擇檔案"));
    report(m_session.remove(rows));
}

void TXMRP::MI_AddFilesClick() {
    if (!beginChange() || !m_session.isOpen()) return;
    const QStringList files = m_files->openNames(Kind::LooseFiles, tr("All files (*)"), true);
    if (files.isEmpty()) return setNote(tr("已取消"));
    report(m_session.add(files));
}

void TXMRP::MI_ReplacePictureClick() {
    if (!beginChange()) return;
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    if (!m_session.rowIsPicture(*row)) return setNote(tr("不是圖片: ") + m_session.rowName(*row));
    // The width is the one the panel shows this picture at.
    if (m_inspector->shownRow() != row) inspectEntry(*row);
    const std::int32_t width = Panel3->bitmapWidth();
    const QStringList files =
        m_files->openNames(Kind::Pictures, tr("PNG files (*.png);;All files (*)"), false);
    if (files.isEmpty()) return setNote(tr("已取消"));
    const PackageSession::Outcome outcome =
        m_session.replacePicture(*row, files.first(), width, Panel3->channelOrder());
    // The new picture shows at the PNG's width.
    if (outcome.pictureWidth)
        Panel3->keepEntryWidth(m_session.plan().rows()[*row].id, *outcome.pictureWidth);
    report(outcome);
}

void TXMRP::MI_ShowWholePictureClick() {
    clearNote();
    // The entry chosen is no picture: say so rather than show another entry's picture or none.
    if (const std::optional<std::size_t> row = StrGrid1->currentRow();
        row && !m_session.rowIsPicture(*row))
        return setNote(tr("不是圖片: ") + m_session.rowName(*row));
    if (Panel3->pictureBytes().size() < 2) return setNote(tr("沒有圖片"));
    Panel3->ShowWholePicture();
}

void TXMRP::MI_SavePicturePngClick() {
    clearNote();
    if (Panel3->pictureBytes().size() < 2) return setNote(tr("沒有圖片"));
    // The whole picture kept by the panel (the last picture entry drawn), at its width, offered
    // under its entry's name.
    QString suggested = QStringLiteral("picture");
    for (const roundtrip::EditRow& r : m_session.plan().rows())
        if (r.id == Panel3->pictureEntry())
            if (const auto plain = text::GbkFileName(r.item.Name)) suggested = qs(*plain);
    const QString path = m_files->saveName(Kind::Pictures, suggested + QStringLiteral(".png"));
    if (path.isEmpty()) return setNote(tr("已取消"));
    QString error;
    if (!Panel3->savePicturePng(path, error))
        return tellProblem(tr("寫出檔案時, 發生錯誤: ") + error);
    setNote(tr("完成"));
}

void TXMRP::MI_FindInEntriesClick() {
    if (!m_findWindow) {
        m_findWindow = new FindInEntries(this, m_session);
        connect(m_findWindow, &FindInEntries::matchChosen, this,
                [this](std::size_t row, std::uint64_t offset, std::uint64_t length) {
                    if (!beginChange()) return;
                    StrGrid1->showRow(row, true);
                    m_inspector->showFoundBytes(row, offset, length);
                    updateEditItems();
                });
        // Contexts read as the text view reads.
        TextPanel* text = m_inspector->textView();
        connect(text->EncodingBox, &QComboBox::currentIndexChanged, m_findWindow,
                [this, text] { m_findWindow->setContextEncoding(text->encoding()); });
    }
    m_findWindow->setContextEncoding(m_inspector->textView()->encoding());
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->patternBox()->setFocus();
    m_findWindow->patternBox()->selectAll();
}

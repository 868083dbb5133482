// The composition handlers: starting over, opening a source package, adding its entries and
// loose files, removing and checking rows, clearing.

#include "newmrp.h"

#include "hdrinfo.h"

#include <QFileInfo>
#include <QListWidget>

using namespace pakscope;
using namespace pakscope::builder;

// Keeps the two lists on screen in step with the Composition object. Row k of the source list
// stands for source record k and row k of the composed list for composed item k, so ticked row
// numbers go to the composition as indexes, and a handler that changes one side must change the
// other in the same order. Handlers that can be refused ask the composition first and touch the
// rows only afterwards.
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
    m_sourceName.clear();
    showCaption();
}

void TNewMRP::ShowHeaderEditor() {
    // Read before show(), which makes isHidden() false. An editor already on screen is raised but
    // keeps its place.
    const bool wasHidden = m_headerEditor->isHidden();
    m_headerEditor->show();
    if (wasHidden) placeHeaderEditor();
    m_headerEditor->raise();
    m_headerEditor->activateWindow();
}

void TNewMRP::OpenOneMRP() {
    setStatus({});
    const QString path =
        chooseFile(tr("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    // A refused file changes nothing; the status line says why.
    const QString name = QFileInfo(path).fileName();
    switch (m_composition.openSource(QFile::encodeName(path).toStdString())) {
    case AddResult::Added:
        break;
    case AddResult::SourceSlotsFull:
        tell(tr("來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案").arg(kMaxSourceSlots));
        return;
    case AddResult::NotAPackage:
        // The name is captured by value and the sentence built inside the lambda, so the text can
        // be produced again later, in another language, after this call has returned.
        setStatus([name] { return tr("不是 MRP 檔案, 沒有開啟: ") + name; });
        return;
    case AddResult::NotARegularFile:
        setStatus([name] { return tr("不是一般檔案, 沒有開啟: ") + name; });
        return;
    default:
        setStatus([name] { return tr("無法讀取檔案, 沒有開啟: ") + name; });
        return;
    }
    m_sourceName = name;
    showCaption();
    refillSourceList();
}

void TNewMRP::refillSourceList() {
    ChkLstBox2->setUpdatesEnabled(false);
    ChkLstBox2->clear();
    for (std::size_t k = 0; k < m_composition.SourceRecords.count(); ++k)
        addRow(ChkLstBox2, m_composition.sourceRowText(k));
    ChkLstBox2->setUpdatesEnabled(true);
}

std::string TNewMRP::composedRowText(std::size_t k) const {
    return m_composition.composedRowText(k, tr("路徑").toStdString());
}

void TNewMRP::retextComposedRows() {
    for (int i = 0; i < ChkLstBox1->count(); ++i)
        ChkLstBox1->item(i)->setText(QString::fromStdString(composedRowText(std::size_t(i))));
}

void TNewMRP::addRow(QListWidget* list, const std::string& text) {
    // Giving the list as parent appends the item and makes the list its owner. The check state has
    // to be set, as Qt draws no box for an item without one.
    auto* item = new QListWidgetItem(QString::fromStdString(text), list);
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
        tell(tr("新檔案最多只能放 %1 個項目, 這些項目沒有加入").arg(kMaxComposedItems));
        return;
    }
    // New items stand at the end, so the rows to show start at the old count: with 3 items before
    // and 2 added, these are rows 3 and 4.
    for (std::size_t k = before; k < m_composition.ComposedCount(); ++k)
        addRow(ChkLstBox1, composedRowText(k));
}

void TNewMRP::Select_one_file() {
    setStatus({});
    const QString path = chooseFile(tr("All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    if (m_composition.addLooseFile(QFile::encodeName(path).toStdString()) == AddResult::ItemsFull) {
        tell(tr("新檔案最多只能放 %1 個項目, 這個檔案沒有加入").arg(kMaxComposedItems));
        return;
    }
    addRow(ChkLstBox1, composedRowText(m_composition.ComposedCount() - 1));
}

void TNewMRP::remove_selected_item() {
    setStatus({});
    std::vector<std::size_t> rows;
    // Going from the last row up keeps the lower numbers valid: with rows 1 and 3 ticked, 3 is
    // taken first and 1 is still row 1. takeItem gives up ownership, hence the delete.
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

// Returns false only when the user declines; an empty composition raises no question. Unlike
// StartComposition, this leaves the source list as it is.
bool TNewMRP::Clear_All_Contents() {
    setStatus({});
    if (m_composition.ComposedCount() > 0 && !askClear()) return false;
    m_composition.clearItems();
    ChkLstBox1->clear();
    return true;
}

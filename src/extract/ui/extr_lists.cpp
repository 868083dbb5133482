// The dialog's two lists: the entries of the package to tick, and the folder to write into.

#include "extr.h"

#include "text/gbk.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QTreeView>

using namespace pakscope;

// With no row current, the process's working folder stands in, so callers get a path either way.
QString TExtr::currentFolder() const {
    const QModelIndex i = DirectoryListBox1->currentIndex();
    return i.isValid() ? m_dirs->filePath(i) : QDir::currentPath();
}

// A folder the model has no index for leaves the selection as it was; otherwise chg_dir brings the
// file list along.
void TExtr::setCurrentFolder(const QString& folder) {
    const QModelIndex i = m_dirs->index(folder);
    if (!i.isValid()) return;
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
    chg_dir();
}

// Only the pointer is kept, so the package must outlive its use here. The rows stay as they are
// until fillRows runs.
void TExtr::setPackage(const LoadedPackage* package, const QString& path,
                       std::shared_ptr<const files::RegularFile> opened) {
    m_package = package;
    m_opened = std::move(opened);
    CurrentPackagePath = path;
}

void TExtr::fillRows() {
    ChkLstBox->clear();
    if (!m_package) return;
    for (std::size_t k = 0; k < m_package->catalogue.count(); ++k) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(text::GbkToUtf8(m_package->name(k))), ChkLstBox);
        // The index travels with the row, and go_Extracts reads it back from there, so the shown
        // name is never used to find the entry.
        item->setData(kEntryRole, qulonglong(k));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a tick box only once a check state is set; the flag alone shows none.
        item->setCheckState(Qt::Unchecked);
    }
}

// Rebuilding the rows drops ticks left from an earlier showing.
void TExtr::ShowExtractDialog() {
    fillRows();
    show();
    raise();
    SetTargetFolder(currentFolder());
}

void TExtr::packageChanged() {
    // A package opened while the dialog is up: its rows follow the main window.
    if (isVisible()) fillRows();
}

void TExtr::SetTargetFolder(const QString& folder) {
    // One trailing slash is ensured: "/tmp/a" becomes "/tmp/a/", while "/" stays.
    TargetFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    showCaption();
}

void TExtr::Button3Click() {
    for (int i = 0; i < ChkLstBox->count(); ++i)
        ChkLstBox->item(i)->setCheckState(Qt::Checked);
}

void TExtr::Button4Click() {
    for (int i = 0; i < ChkLstBox->count(); ++i)
        ChkLstBox->item(i)->setCheckState(Qt::Unchecked);
}

void TExtr::chg_drv() {
    setCurrentFolder(DriveComboBox1->currentText());
}

// The two models have separate indexes, so the folder crosses over as a path.
void TExtr::chg_dir() {
    const QString folder = currentFolder();
    m_files->setRootPath(folder);
    FileListBox1->setRootIndex(m_files->index(folder));
}

void TExtr::use_marked_dir() {
    SetTargetFolder(currentFolder());
}

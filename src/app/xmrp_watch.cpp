// The open package followed on disk: read again when it changes and nothing here is unsaved,
// a question when something is, a note when it is gone.

#include "xmrp.h"

#include "diskwatch.h"
#include "entrygrid.h"
#include "entryinspector.h"
#include "viewer/ui/picturepanel.h"

#include "dialogs/useranswers.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace pakscope;

void TXMRP::reloadPackage() {
    const std::optional<std::size_t> row = StrGrid1->currentRow();
    const QString shownName = row ? m_session.rowName(*row) : QString();
    const QString name = QFileInfo(m_session.path()).fileName();
    clearNote();
    if (const std::optional<QString> refused = m_session.load(m_session.path())) {
        // What stands there now cannot be shown: the window keeps what it read before.
        m_watch->acknowledge();
        return setNote(*refused);
    }
    Panel3->forgetEntryWidths();
    // The filter and the sort stay; the entry shown stays when its name is still there.
    showOpenedPackage();
    if (!shownName.isEmpty())
        for (std::size_t r = 0; r < m_session.plan().rows().size(); ++r)
            if (m_session.rowName(r) == shownName) {
                if (StrGrid1->showRow(r, false)) inspectEntry(r);
                break;
            }
    setNote(tr("%1 在磁盘上已更改, 已重新载入").arg(name));
}

void TXMRP::packageChangedOnDisk() {
    if (!m_session.isOpen()) return m_watch->acknowledge();
    // Not under a dialog: the rows its answer is for would change under it.
    if (m_askingAboutDisk || QApplication::activeModalWidget()) return m_watch->retryLater();
    if (!m_session.unsaved() && !m_inspector->textEdited()) return reloadPackage();
    const QString name = QFileInfo(m_session.path()).fileName();
    m_askingAboutDisk = true;
    const QMessageBox::StandardButton answer = answers().choose(
        this, ApplicationTitle(),
        tr("%1 在磁盘上已被更改.\n重新载入它, 会放弃你未保存的修改.").arg(name),
        {{QMessageBox::Discard, tr("重新载入")}, {QMessageBox::Cancel, tr("保留我的修改")}},
        QMessageBox::Cancel);
    m_askingAboutDisk = false;
    if (answer == QMessageBox::Discard) return reloadPackage();
    // The plan goes on reading the file as it was opened, through its descriptor.
    m_watch->acknowledge();
    setNote(tr("已保留你的修改; %1 在磁盘上已更改").arg(name));
}

void TXMRP::packageRemovedFromDisk() {
    if (!m_session.isOpen()) return;
    setNote(tr("%1 已从磁盘上删除; 窗口仍显示载入时的内容, 可以另存为新文件")
                .arg(QFileInfo(m_session.path()).fileName()));
}

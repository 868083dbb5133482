// Saving the edit plan over the open package or as another file, the question about unsaved
// changes, and the caption that says the package is modified.

#include "xmrp.h"

#include "builder/packageplan.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPushButton>

using namespace pakscope;

void TXMRP::updateTitle() {
    if (CurrentPackagePath.isEmpty()) return;
    // A leading "*" while the plan holds changes not yet saved.
    setWindowTitle((m_plan.modified() ? QStringLiteral("*") : QString()) + ApplicationTitle() +
                   tr(" --> 解析檔案: ") + QFileInfo(CurrentPackagePath).fileName());
}

void TXMRP::tellProblem(const QString& text) {
    setNote(text);
    if (m_problemHook)
        m_problemHook(text);
    else
        QMessageBox::warning(this, ApplicationTitle(), text);
}

bool TXMRP::savePlan(const QString& path) {
    // The writer replaces the file atomically after reading every kept entry from the open
    // package's descriptor, so the open package itself may be the target, and another file
    // put in its place meanwhile changes nothing of what is written. A package written over
    // in place is another matter: its bytes no longer match the grid, and a save would mix
    // the two.
    if (m_plan.packageChanged()) {
        tellProblem(tr("開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它")
                        .arg(QFileInfo(CurrentPackagePath).fileName()));
        return false;
    }
    builder::NoDiagnostics quiet;
    const builder::WriteResult written =
        builder::WritePlan(m_plan.plan(), QFile::encodeName(path).toStdString(), quiet);
    if (!written.ok()) {
        tellProblem(tr("寫出檔案時, 發生錯誤: ") + QString::fromStdString(written.message));
        return false;
    }
    LoadPackage(path);
    setNote(tr("已儲存: %1 (%2 個檔案, %3 位元組)")
                .arg(QFileInfo(path).fileName())
                .arg(qulonglong(written.entries))
                .arg(qulonglong(written.bytes)));
    return true;
}

bool TXMRP::MI_SaveClick() {
    clearNote();
    if (CurrentPackagePath.isEmpty()) return false;
    return savePlan(CurrentPackagePath);
}

bool TXMRP::MI_SaveAsClick() {
    clearNote();
    if (CurrentPackagePath.isEmpty()) return false;
    const QString path = pickSaveName(FileKind::Packages, QFileInfo(CurrentPackagePath).fileName());
    if (path.isEmpty()) {
        setNote(tr("已取消"));
        return false;
    }
    return savePlan(path);
}

bool TXMRP::settleUnsavedChanges() {
    if (!m_plan.modified()) return true;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (m_nextAnswer) {
        answer = *m_nextAnswer;
        m_nextAnswer.reset();
    } else {
        // "The package was changed. Save the changes?" Save / Don't save / Cancel
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), tr("檔案已修改, 是否儲存變更?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.button(QMessageBox::Save)->setText(tr("儲存"));
        box.button(QMessageBox::Discard)->setText(tr("不儲存"));
        box.button(QMessageBox::Cancel)->setText(tr("取消"));
        box.setDefaultButton(QMessageBox::Save);
        answer = QMessageBox::StandardButton(box.exec());
    }
    switch (answer) {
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
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    saveWindowState();
    QMainWindow::closeEvent(event);
}

#include "healthwindows.h"

#include "text/gbk.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pakscope;

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;  // a finding's catalogue index

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString severityText(health::Severity severity) {
    switch (severity) {
    case health::Severity::Error:
        return VerifyWindow::tr("錯誤");
    case health::Severity::Warning:
        return VerifyWindow::tr("警告");
    case health::Severity::Note:
        break;
    }
    return VerifyWindow::tr("提示");
}

QVBoxLayout* standardLayout(QDialog* dialog, QLabel*& summary) {
    // The desktop's own colours and font, not the dark ones of the window that opens it.
    dialog->setPalette(QApplication::palette());
    dialog->setFont(QApplication::font());
    auto* layout = new QVBoxLayout(dialog);
    summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("Summary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);
    return layout;
}

}  // namespace

VerifyWindow::VerifyWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VerifyWindow"));
    QVBoxLayout* layout = standardLayout(this, Summary);
    FindingList = new QTreeWidget(this);
    FindingList->setObjectName(QStringLiteral("FindingList"));
    FindingList->setColumnCount(3);
    FindingList->setRootIsDecorated(false);
    FindingList->setUniformRowHeights(true);
    FindingList->setAlternatingRowColors(true);
    FindingList->header()->setStretchLastSection(true);
    layout->addWidget(FindingList);
    connect(FindingList, &QTreeWidget::itemDoubleClicked, this, &VerifyWindow::itemChosen);
    connect(FindingList, &QTreeWidget::itemActivated, this, &VerifyWindow::itemChosen);
    resize(720, 360);
    retranslateUi();
}

void VerifyWindow::retranslateUi() {
    FindingList->setHeaderLabels({tr("等級"), tr("檔案"), tr("說明")});
    if (m_report) {
        const health::VerifyReport report = *m_report;
        showReport(report, m_changedSince);
    } else if (!m_running.isEmpty()) {
        showRunning(m_running);
    }
}

void VerifyWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QDialog::changeEvent(event);
}

void VerifyWindow::showRunning(const QString& package) {
    m_running = package;
    m_report.reset();
    setWindowTitle(tr("校驗 - %1").arg(fileName(package)));
    FindingList->clear();
    Summary->setText(tr("校驗中: %1").arg(package));
}

void VerifyWindow::showReport(const health::VerifyReport& report, bool changedSince) {
    m_report = report;
    m_changedSince = changedSince;
    const QString path = QString::fromStdString(report.package);
    setWindowTitle(tr("校驗 - %1").arg(fileName(path)));
    FindingList->clear();
    QList<QTreeWidgetItem*> items;
    for (const health::Finding& f : report.findings) {
        QString entry;
        if (f.entry) {
            entry = QString::number(*f.entry + 1);
            if (*f.entry < report.names.size())
                entry += QLatin1Char(' ') +
                         QString::fromStdString(text::GbkToUtf8(report.names[*f.entry]));
        }
        auto* item = new QTreeWidgetItem(
            {severityText(f.severity), entry, QString::fromStdString(f.message)});
        if (f.entry) item->setData(0, kEntryRole, qulonglong(*f.entry));
        item->setToolTip(2, QString::fromStdString(f.message));
        items << item;
    }
    FindingList->addTopLevelItems(items);
    FindingList->resizeColumnToContents(0);
    FindingList->resizeColumnToContents(1);

    QString summary;
    if (report.findings.empty())
        summary = tr("%1: %2 個檔案, 沒有發現問題").arg(path).arg(report.entries);
    else
        summary = tr("%1: %2 個檔案, %3 個錯誤, %4 個警告, %5 個提示")
                      .arg(path)
                      .arg(report.entries)
                      .arg(report.count(health::Severity::Error))
                      .arg(report.count(health::Severity::Warning))
                      .arg(report.count(health::Severity::Note));
    if (changedSince)
        summary += QLatin1Char('\n') + tr("(未儲存的修改不在其中: 校驗的是磁碟上的檔案)");
    Summary->setText(summary);
}

void VerifyWindow::itemChosen(QTreeWidgetItem* item) {
    if (!item) return;
    const QVariant entry = item->data(0, kEntryRole);
    if (entry.isValid()) emit entryChosen(std::size_t(entry.toULongLong()));
}

CompareWindow::CompareWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CompareWindow"));
    QVBoxLayout* layout = standardLayout(this, Summary);
    ReportList = new QListWidget(this);
    ReportList->setObjectName(QStringLiteral("ReportList"));
    ReportList->setUniformItemSizes(true);
    layout->addWidget(ReportList);
    resize(720, 360);
    retranslateUi();
}

void CompareWindow::retranslateUi() {
    if (m_diff) {
        const health::PackageDiff diff = *m_diff;
        showDiff(diff, m_a, m_b, m_changedSince);
    } else if (!m_a.isEmpty()) {
        showRunning(m_a, m_b);
    }
}

void CompareWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QDialog::changeEvent(event);
}

void CompareWindow::showRunning(const QString& a, const QString& b) {
    m_a = a;
    m_b = b;
    m_diff.reset();
    setWindowTitle(tr("比較 - %1, %2").arg(fileName(a), fileName(b)));
    ReportList->clear();
    Summary->setText(tr("比較中: %1 與 %2").arg(a, b));
}

void CompareWindow::showDiff(const health::PackageDiff& diff, const QString& a, const QString& b,
                             bool changedSince) {
    m_a = a;
    m_b = b;
    m_diff = diff;
    m_changedSince = changedSince;
    setWindowTitle(tr("比較 - %1, %2").arg(fileName(a), fileName(b)));
    ReportList->clear();
    QString summary = tr("A: %1\nB: %2").arg(a, b) + QLatin1Char('\n');
    switch (diff.status) {
    case health::DiffStatus::AUnreadable:
        summary += tr("無法讀取 A: %1").arg(QString::fromStdString(diff.reason));
        break;
    case health::DiffStatus::BUnreadable:
        summary += tr("無法讀取 B: %1").arg(QString::fromStdString(diff.reason));
        break;
    case health::DiffStatus::Compared: {
        const std::vector<std::string> lines = health::DiffLines(diff);
        for (const std::string& line : lines)
            ReportList->addItem(QString::fromStdString(line));
        summary += lines.empty() ? tr("兩個 MRP 檔案的欄位與檔案都相同")
                                 : tr("%1 處不同").arg(lines.size());
        break;
    }
    }
    if (changedSince)
        summary += QLatin1Char('\n') + tr("(未儲存的修改不在其中: 比較的是磁碟上的檔案)");
    Summary->setText(summary);
}

/*
 * Shows the findings of a package check and the differences between two packages, each in a dialog
 * with a summary above a list. Both windows go from a running state to a result state and keep the
 * data last shown, so that a language change can build the texts again from it. Rows that belong
 * to an entry carry its catalogue index as item data; choosing such a row emits entryChosen, and
 * other rows do nothing. The compare list draws its lines through a delegate that wraps them to
 * the width of the view.
 */
#include "healthwindows.h"

#include "text/gbk.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace pakscope;

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;  // a finding's catalogue index

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The texts are looked up in VerifyWindow's translation context, as this is a free function
// without a tr() of its own. A note, like a value outside the enum, gets the text after the
// switch.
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

// Draws a list's lines wrapped to the width of its view: at spaces where there are some, and
// anywhere in a long name without them, so no line runs off the right edge.
class WrappingDelegate final : public QStyledItemDelegate {
public:
    // The view is also the delegate's parent and deletes it; setItemDelegate() does not take
    // ownership.
    explicit WrappingDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The height depends on the width, so the row is measured at the width of the viewport. A
        // view not yet laid out may have none, hence at least 1.
        const int width = std::max(1, m_view->viewport()->width());
        QTextLayout layout(o.text, o.font);
        const qreal height = lay(layout, width - 2 * margin());
        // The margin counts on both sides. With a viewport of 300 and a margin of 3, lines are 294
        // wide; two lines of 17 make a row of 34 + 6 = 40.
        return {width, int(std::ceil(height)) + 2 * margin()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The text is taken out of the option before the style draws the item; otherwise the style
        // would draw it as well, under the wrapped lines.
        const QString text = o.text;
        o.text.clear();
        // Background, selection and focus as the style draws them; the text on top.
        QStyle* style = m_view->style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, m_view);
        // The same margins as in sizeHint(), so in a row as wide as the viewport the text breaks
        // at the same places and fits the height asked for there.
        const QRect box = o.rect.adjusted(margin(), margin(), -margin(), -margin());
        QTextLayout layout(text, o.font);
        (void)lay(layout, box.width());
        // The painter is shared with the rows drawn after this one, so its pen has to be put back.
        painter->save();
        painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
        layout.draw(painter, box.topLeft());
        painter->restore();
    }

private:
    int margin() const { return m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1; }

    // Breaks the text into lines `width` wide; their height.
    static qreal lay(QTextLayout& layout, int width) {
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        qreal y = 0;
        // createLine() gives an invalid line once the text is used up, which ends the loop. Each
        // line needs its width set before its height is read, as the width decides what falls on
        // it.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            // Lines are stacked by hand: with heights of 17 they stand at 0, 17 and 34, and the
            // final y of 51 is the height returned.
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }

    QAbstractItemView* m_view;
};

// Hands the label back through `summary` and returns the layout, so that each window can add its
// own list below. The dialog owns both.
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
    // Comes last because it sets the headers of FindingList, which must exist by then. With no
    // report and no running package it sets nothing else.
    retranslateUi();
}

void VerifyWindow::retranslateUi() {
    FindingList->setHeaderLabels({tr("等級"), tr("檔案"), tr("說明")});
    if (m_report) {
        // A copy, because showReport() assigns its argument to m_report; a reference into m_report
        // would have it assign the report to itself.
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
    // With the old report gone, a language change during the run brings back the running text, not
    // the findings of the run before.
    m_report.reset();
    setWindowTitle(tr("校驗 - %1").arg(fileName(package)));
    FindingList->clear();
    Summary->setText(tr("校驗中: %1").arg(package));
}

void VerifyWindow::showReport(const health::VerifyReport& report, bool changedSince) {
    // Kept, with the flag, for retranslateUi(), which calls this again to build all the texts in
    // the new language.
    m_report = report;
    m_changedSince = changedSince;
    const QString path = QString::fromStdString(report.package);
    setWindowTitle(tr("校驗 - %1").arg(fileName(path)));
    FindingList->clear();
    QList<QTreeWidgetItem*> items;
    for (const health::Finding& f : report.findings) {
        QString entry;
        // A finding without an entry concerns no single file, and its second column stays empty.
        // Entries are shown counted from 1, and the name is added only if the report has one for
        // that index: entry 4 with three names reads just "5".
        if (f.entry) {
            entry = QString::number(*f.entry + 1);
            if (*f.entry < report.names.size())
                entry += QLatin1Char(' ') +
                         QString::fromStdString(text::GbkToUtf8(report.names[*f.entry]));
        }
        auto* item = new QTreeWidgetItem(
            {severityText(f.severity), entry, QString::fromStdString(f.message)});
        // Set only for findings with an entry, since itemChosen() takes a missing value to mean
        // that there is nothing to open. The index is stored as it is, without the 1 added for
        // display.
        if (f.entry) item->setData(0, kEntryRole, qulonglong(*f.entry));
        // The last column ends at the edge of the window, so a long message can be cut off there;
        // the tooltip has it in full.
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
    // Says that the findings describe the file on disk, so they are not taken to cover changes
    // still held in the plan.
    if (changedSince)
        summary += QLatin1Char('\n') + tr("(未儲存的修改不在其中: 校驗的是磁碟上的檔案)");
    Summary->setText(summary);
}

void VerifyWindow::itemChosen(QTreeWidgetItem* item) {
    if (!item) return;
    const QVariant entry = item->data(0, kEntryRole);
    // data() gives an invalid QVariant where no index was stored; converting that would give 0 and
    // so choose the first entry.
    if (entry.isValid()) emit entryChosen(std::size_t(entry.toULongLong()));
}

CompareWindow::CompareWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CompareWindow"));
    QVBoxLayout* layout = standardLayout(this, Summary);
    ReportList = new QListWidget(this);
    ReportList->setObjectName(QStringLiteral("ReportList"));
    // Long lines (names, notes about streams) wrap: the whole line reads without scrolling
    // sideways.
    ReportList->setWordWrap(true);
    ReportList->setItemDelegate(new WrappingDelegate(ReportList));
    ReportList->setTextElideMode(Qt::ElideNone);
    // Lays the rows out again when the view is resized; without it they would keep the heights
    // measured for the old width.
    ReportList->setResizeMode(QListView::Adjust);
    // The delegate wraps each line to the viewport, so there is nothing to scroll to sideways.
    ReportList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ReportList->setAlternatingRowColors(true);
    layout->addWidget(ReportList);
    connect(ReportList, &QListWidget::itemDoubleClicked, this, &CompareWindow::lineChosen);
    connect(ReportList, &QListWidget::itemActivated, this, &CompareWindow::lineChosen);
    resize(900, 400);
    retranslateUi();
}

void CompareWindow::retranslateUi() {
    if (m_diff) {
        // Copied for the same reason as in VerifyWindow: showDiff() assigns its argument to
        // m_diff.
        const health::PackageDiff diff = *m_diff;
        showDiff(diff, m_a, m_b, m_changedSince);
    } else if (!m_a.isEmpty()) {
        // An empty m_a means that no comparison was shown yet, as when the constructor calls this.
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
    // The state is either running or showing a diff; retranslateUi() tells them apart by whether
    // m_diff holds a value.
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
    // For a package that could not be read the list stays empty and the summary alone gives the
    // reason.
    case health::DiffStatus::AUnreadable:
        summary += tr("無法讀取 A: %1").arg(QString::fromStdString(diff.reason));
        break;
    case health::DiffStatus::BUnreadable:
        summary += tr("無法讀取 B: %1").arg(QString::fromStdString(diff.reason));
        break;
    case health::DiffStatus::Compared: {
        // The field lines come first, then one line per entry change in the diff's order.
        const std::vector<std::string> lines = health::DiffLines(diff);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto* item = new QListWidgetItem(QString::fromStdString(lines[i]), ReportList);
            const std::size_t change = i - std::min(i, diff.fields.size());
            if (i >= diff.fields.size() && change < diff.entries.size() && diff.entries[change].a)
                item->setData(kEntryRole, qulonglong(*diff.entries[change].a - 1));
        }
        // Counts lines, so a changed field and a changed entry each add one to the number of
        // differences.
        summary += lines.empty() ? tr("兩個 MRP 檔案的欄位與檔案都相同")
                                 : tr("%1 處不同").arg(lines.size());
        break;
    }
    }
    if (changedSince)
        summary += QLatin1Char('\n') + tr("(未儲存的修改不在其中: 比較的是磁碟上的檔案)");
    Summary->setText(summary);
}

void CompareWindow::lineChosen(QListWidgetItem* item) {
    if (!item) return;
    const QVariant entry = item->data(kEntryRole);
    // Field lines and lines without an entry in A have no index, so a double click on them does
    // nothing.
    if (entry.isValid()) emit entryChosen(std::size_t(entry.toULongLong()));
}

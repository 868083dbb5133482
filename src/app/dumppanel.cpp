/*
 * Places the widgets by hand in fixed pixels, without a layout object. The constructor builds them
 * under the panel, which deletes them with itself, and layOut() then fits the views, the status
 * bar and the label at each resize.
 */
#include "dumppanel.h"
#include "named.h"

#include "hexdump/ui/hexmemo.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

DumpPanel::DumpPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel2"));
    button = named(new QPushButton(this), "Button1");
    button->setGeometry(14, 12, 111, 28);
    button->setEnabled(false);
    label = named(new QLabel(this), "Label1");
    label->move(151, 14);
    views = named(new QTabWidget(this), "EntryViews");
    views->setDocumentMode(true);
    views->setGeometry(0, 48, 881, 340);
    // Made without a parent: addTab() hands it to the tab widget.
    dump = named(new HexMemo, "Memo1");
    views->addTab(dump, QString());
    statusBar = named(new QStatusBar(this), "StatBar1");
    statusBar->setSizeGripEnabled(false);
    // Each panel is at least as wide as at start and grows to fit its text where there is room;
    // the last takes what is left.
    const int widths[6] = {128, 144, 108, 64, 64, 50};
    for (std::size_t i = 0; i < statusPanels.size(); ++i) {
        auto* panel = new QLabel(statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar->addWidget(panel, i + 1 == statusPanels.size() ? 1 : 0);
        statusPanels[i] = panel;
    }
    resize(892, 411);
    // A hidden widget gets its resize event only when it is shown, so the first placing is done
    // here.
    layOut();
}

void DumpPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void DumpPanel::layOut() {
    const int w = width(), h = height();
    statusBar->setGeometry(0, h - 23, w, 23);
    // At the starting height of 411 the views get 411 - 48 - 23 = 340; below a height of 111 they
    // stay at 40.
    views->setGeometry(0, 48, w, std::max(40, h - 48 - 23));
    label->adjustSize();
}

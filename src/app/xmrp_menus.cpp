// The main window's captions in the language in use, and the texts that depend on what is
// shown.

#include "xmrp.h"

#include "entrygrid.h"
#include "entryinspector.h"
#include "languagemenu.h"
#include "mainlook.h"
#include "mainmenus.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

void TXMRP::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_inspector) retranslateUi();
    QMainWindow::changeEvent(event);
}

void TXMRP::retranslateUi() {
    TranslateMainMenus(*this);
    FitMenuBarFont(*this);
    updateEditItems();
    m_languages->showChecks();

    Button1->setText(tr("gzip extract !"));
    FilterEdit->setPlaceholderText(tr("篩選檔名"));
    m_memory->fillRecentMenu();

    // What depends on the open package and the shown entry.
    m_inspector->retranslate();
    updateTitle();
    showFigures();
    if (m_session.isOpen()) showWalkEnd();
    StrGrid1->retranslate();
}

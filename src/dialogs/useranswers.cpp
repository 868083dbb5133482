/*
 * Answers the program's dialogs from queues filled beforehand, or shows real Qt dialogs when a
 * queue is empty and the mode allows it. Each question first takes from the queue of its kind, in
 * either mode; only when that is empty does the mode decide between a cancel and a real dialog.
 * Messages have no queue: tell either records them or shows them.
 */
#include "useranswers.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

QStringList UserAnswers::toldTexts() const {
    QStringList texts;
    for (const Told& t : m_told)
        texts << t.text;
    return texts;
}

// A queued button is returned as it is; the box is then neither shown nor consulted.
QMessageBox::StandardButton UserAnswers::ask(QMessageBox& box) {
    if (!m_buttons.empty()) {
        const QMessageBox::StandardButton answer = m_buttons.front();
        m_buttons.pop_front();
        return answer;
    }
    if (m_mode == Unattended) return QMessageBox::Cancel;
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton UserAnswers::choose(QWidget* parent, const QString& caption,
                                                const QString& text,
                                                std::initializer_list<Choice> choices,
                                                QMessageBox::StandardButton preferred) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    // Each button keeps its standard code under a new caption, so a click yields the code from its
    // Choice, whatever the caption says.
    for (const Choice& c : choices)
        box.addButton(c.button)->setText(c.caption);
    box.setDefaultButton(preferred);
    return ask(box);
}

QMessageBox::StandardButton UserAnswers::askYesNo(QWidget* parent, const QString& caption,
                                                  const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    return ask(box);
}

// Nothing means that the caller must open the real dialog; an empty list means a cancel. The two
// must stay apart, or an unattended run would open a dialog.
std::optional<QStringList> UserAnswers::takeFileNames() {
    if (m_fileNames.empty()) {
        if (m_mode == Unattended) return QStringList();
        return std::nullopt;
    }
    QStringList names = m_fileNames.front();
    m_fileNames.pop_front();
    return names;
}

QString UserAnswers::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
    if (const std::optional<QStringList> queued = takeFileNames())
        return queued->isEmpty() ? QString() : queued->first();
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList UserAnswers::openFileNames(QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter) {
    if (const std::optional<QStringList> queued = takeFileNames()) return *queued;
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString UserAnswers::saveFileName(QWidget* parent, const QString& caption, const QString& offered,
                                  const QString& filter) {
    // The offer is recorded before the queue is looked at, so it is kept however the dialog is
    // answered.
    m_offered << offered;
    if (const std::optional<QStringList> queued = takeFileNames())
        return queued->isEmpty() ? QString() : queued->first();
    return QFileDialog::getSaveFileName(parent, caption, offered, filter);
}

std::optional<QString> UserAnswers::text(QWidget* parent, const QString& caption,
                                         const QString& label, const QString& initial) {
    if (!m_texts.empty()) {
        QString typed = m_texts.front();
        m_texts.pop_front();
        return typed;
    }
    if (m_mode == Unattended) return std::nullopt;
    bool ok = false;
    QString typed = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    // An accepted empty line is a valid answer, so ok, not the text, tells a cancel apart.
    if (!ok) return std::nullopt;
    return typed;
}

void UserAnswers::tell(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                       const QString& text) {
    if (m_mode == Unattended) {
        m_told.push_back({icon, caption, text});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

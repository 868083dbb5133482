#pragma once
// The one seam between the windows and the person in front of them. Every modal question, file
// dialog, text box and message box of the program goes through a UserAnswers object, so tests
// can answer beforehand instead of a person: queue the answers, and make the object
// unattended so nothing modal is ever shown (a question nobody answered is cancelled, and a
// message is kept in told() instead of shown).
//
//   auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
//   answers->addFileName("/tmp/a.mrp");              // the next open or save dialog
//   answers->addButton(QMessageBox::Discard);        // the next question box
//   window.MI_OpenFileClick();                       // takes /tmp/a.mrp
//   QCOMPARE(answers->told().size(), 0);
//
// Answers are taken in the order they were added, each kind from its own queue.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;

class UserAnswers {
public:
    enum Mode { Interactive, Unattended };
    explicit UserAnswers(Mode mode = Interactive) : m_mode(mode) {}

    // Answers for tests, taken by the next dialog of their kind.
    void addButton(QMessageBox::StandardButton button) { m_buttons.push_back(button); }
    void addFileName(const QString& path) { m_fileNames.push_back({path}); }
    // For a dialog that picks several files; a dialog that picks one takes the first.
    void addFileNames(const QStringList& paths) { m_fileNames.push_back(paths); }
    void addText(const QString& text) { m_texts.push_back(text); }

    // A message the program told, with its icon (an error box from a completion box) and
    // caption.
    struct Told {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };
    // What was told while unattended, oldest first.
    [[nodiscard]] const std::vector<Told>& told() const { return m_told; }
    [[nodiscard]] QStringList toldTexts() const;
    // The paths the save dialogs offered, in order.
    [[nodiscard]] const QStringList& offeredSaveNames() const { return m_offered; }
    void clearTold() { m_told.clear(); }

    // The answer to a question box the caller built (its own captions and buttons): the next
    // queued button, else the box is shown; unattended and unanswered, Cancel.
    [[nodiscard]] QMessageBox::StandardButton ask(QMessageBox& box);
    // A question with the buttons given, captioned as given, `preferred` the default one.
    struct Choice {
        QMessageBox::StandardButton button;
        QString caption;
    };
    [[nodiscard]] QMessageBox::StandardButton choose(QWidget* parent, const QString& caption,
                                                     const QString& text,
                                                     std::initializer_list<Choice> choices,
                                                     QMessageBox::StandardButton preferred);
    // A Yes / No question.
    [[nodiscard]] QMessageBox::StandardButton askYesNo(QWidget* parent, const QString& caption,
                                                       const QString& text);
    // The file dialogs; an empty result is a cancel.
    [[nodiscard]] QString openFileName(QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter);
    [[nodiscard]] QStringList openFileNames(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter);
    [[nodiscard]] QString saveFileName(QWidget* parent, const QString& caption,
                                       const QString& offered, const QString& filter = {});
    // A line of text, offered `initial`; nothing when cancelled.
    [[nodiscard]] std::optional<QString> text(QWidget* parent, const QString& caption,
                                              const QString& label, const QString& initial);
    // A message box with one OK button.
    void tell(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

private:
    [[nodiscard]] std::optional<QStringList> takeFileNames();

    Mode m_mode;
    std::deque<QMessageBox::StandardButton> m_buttons;
    std::deque<QStringList> m_fileNames;
    std::deque<QString> m_texts;
    QStringList m_offered;
    std::vector<Told> m_told;
};

#pragma once
// The main window's file dialogs: each starts in the folder remembered for its kind of file,
// and the folder of the file picked is remembered. The answers come from the window's
// UserAnswers, so tests pick the files beforehand.

#include "windowmemory.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class UserAnswers;
class QWidget;

class FilePicker {
public:
    using Kind = WindowMemory::FileKind;
    // `packagePath` gives the open package's path (empty: none), for the folder of a kind not
    // yet picked.
    FilePicker(QWidget* parent, WindowMemory& memory, std::function<QString()> packagePath);
    void setAnswers(std::shared_ptr<UserAnswers> answers) { m_answers = std::move(answers); }
    [[nodiscard]] UserAnswers& answers() const { return *m_answers; }

    [[nodiscard]] QString folder(Kind kind) const;
    // The file to open; empty when cancelled.
    [[nodiscard]] QString openName(Kind kind, const QString& caption, const QString& filter);
    // The files to open (`many`), or the one; empty when cancelled.
    [[nodiscard]] QStringList openNames(Kind kind, const QString& filter, bool many);
    // The file to write, offered `name` in the kind's folder; empty when cancelled.
    [[nodiscard]] QString saveName(Kind kind, const QString& name);

private:
    QWidget* m_parent;
    WindowMemory& m_memory;
    std::function<QString()> m_packagePath;
    std::shared_ptr<UserAnswers> m_answers;
};

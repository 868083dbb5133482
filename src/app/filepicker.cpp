/*
 * Runs the open and save dialogs through a replaceable answers object and keeps a remembered
 * folder for each kind of file. Each request asks folder() where to start, then stores the path
 * chosen; a cancelled dialog gives an empty result and leaves the memory as it was.
 */
#include "filepicker.h"

#include "dialogs/useranswers.h"

FilePicker::FilePicker(QWidget* parent, WindowMemory& memory, std::function<QString()> packagePath)
    : m_parent(parent), m_memory(memory), m_packagePath(std::move(packagePath)),
      m_answers(std::make_shared<UserAnswers>()) {}

QString FilePicker::folder(Kind kind) const {
    // The package path is fetched anew on each call, so the folder follows whichever package is
    // open now.
    return m_memory.dialogFolder(kind, m_packagePath());
}

QString FilePicker::openName(Kind kind, const QString& caption, const QString& filter) {
    const QString path = m_answers->openFileName(m_parent, caption, folder(kind), filter);
    if (!path.isEmpty()) m_memory.rememberFolder(kind, path);
    return path;
}

QStringList FilePicker::openNames(Kind kind, const QString& filter, bool many) {
    QStringList files;
    if (many) {
        files = m_answers->openFileNames(m_parent, QString(), folder(kind), filter);
    } else if (const QString file =
                   m_answers->openFileName(m_parent, QString(), folder(kind), filter);
               !file.isEmpty()) {
        files = QStringList{file};
    }
    // The first file stands for all those picked; the check also keeps first() off an empty list.
    if (!files.isEmpty()) m_memory.rememberFolder(kind, files.first());
    return files;
}

QString FilePicker::saveName(Kind kind, const QString& name) {
    const QString path =
        m_answers->saveFileName(m_parent, QString(), folder(kind) + QLatin1Char('/') + name);
    if (!path.isEmpty()) m_memory.rememberFolder(kind, path);
    return path;
}

#pragma once
// A test's own folder of package files for the main window's tests: files written into it by
// name, read back whole.

#include "fixtures.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>

class WindowFolder {
public:
    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }
    static std::filesystem::path fsPath(const QString& p) { return p.toStdString(); }
    QString writeFile(const QString& name, const fixtures::Bytes& bytes) const {
        fixtures::writeFile(fsPath(path(name)), bytes);
        return path(name);
    }
    static fixtures::Bytes read(const QString& p) { return fixtures::readFile(fsPath(p)); }

private:
    QTemporaryDir m_dir;
};

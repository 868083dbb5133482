#pragma once
// The extraction dialog: tick entries of the open package and write them into a folder.

#include "package/loader.h"
#include "work/latestrun.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTreeView;
class UserAnswers;

class TExtr : public QWidget {
    Q_OBJECT
public:
    explicit TExtr(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* ChkLstBox = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QListView* FileListBox1 = nullptr;

    // The package of the main window; the dialog reads its entries when it extracts, through
    // `opened` (the file as the window opened it) when given, else from `path`.
    void setPackage(const pakscope::LoadedPackage* package, const QString& path,
                    std::shared_ptr<const pakscope::files::RegularFile> opened = nullptr);
    [[nodiscard]] const QString& targetFolder() const { return TargetFolder; }
    // The folder the folder list stands on.
    [[nodiscard]] QString currentFolder() const;
    void setCurrentFolder(const QString& folder);

    // Where the message boxes are told (by default the person at the screen).
    void setAnswers(std::shared_ptr<UserAnswers> answers);

public slots:
    void ShowExtractDialog();
    void SetTargetFolder(const QString& folder);
    void Button3Click();
    void Button4Click();
    void chg_drv();
    void chg_dir();
    void use_marked_dir();
    void go_Extracts();
    void packageChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void retranslateUi();
    void showCaption();

    // Each row of the entry list carries the catalogue index of the entry it shows.
    static constexpr int kEntryRole = Qt::UserRole + 1;

    void fillRows();
    // A message box without an icon.
    void tell(const QString& caption, const QString& text);

    const pakscope::LoadedPackage* m_package = nullptr;
    std::shared_ptr<const pakscope::files::RegularFile> m_opened;
    QString CurrentPackagePath;
    QString TargetFolder;
    QFileSystemModel* m_dirs = nullptr;
    QFileSystemModel* m_files = nullptr;
    std::shared_ptr<UserAnswers> m_answers;
    LatestRun m_extracting{this};  // the extraction run; last, so it ends before what it reads
};

#pragma once
// The windows of a package's health: the findings of "Verify" in a list, whose double-click
// picks the entry in the grid, and the report of "Compare with...", whose double-click on an
// entry's line picks that entry of A. Both show the same words
// as pakscope-cli verify and diff, so a finding reads the same wherever it is met.

#include "health/diff.h"
#include "health/verify.h"

#include <QDialog>

#include <cstddef>
#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

class VerifyWindow : public QDialog {
    Q_OBJECT
public:
    explicit VerifyWindow(QWidget* parent = nullptr);

    QLabel* Summary = nullptr;
    QTreeWidget* FindingList = nullptr;

    // While the check runs.
    void showRunning(const QString& package);
    // The findings; `changedSince` says the window's package holds unsaved changes, so the
    // findings are those of the file on disk.
    void showReport(const pakscope::health::VerifyReport& report, bool changedSince);

signals:
    // An entry's finding was double-clicked: its catalogue index.
    void entryChosen(std::size_t entry);

private:
    void retranslateUi();
    void changeEvent(QEvent* event) override;
    void itemChosen(QTreeWidgetItem* item);

    // What the window shows, told again when the language changes.
    QString m_running;
    std::optional<pakscope::health::VerifyReport> m_report;
    bool m_changedSince = false;
};

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    explicit CompareWindow(QWidget* parent = nullptr);

    QLabel* Summary = nullptr;
    QListWidget* ReportList = nullptr;

    void showRunning(const QString& a, const QString& b);
    void showDiff(const pakscope::health::PackageDiff& diff, const QString& a, const QString& b,
                  bool changedSince);

signals:
    // A line about an entry of A was double-clicked: that entry's catalogue index in A.
    void entryChosen(std::size_t entry);

private:
    void retranslateUi();
    void changeEvent(QEvent* event) override;
    void lineChosen(QListWidgetItem* item);

    // What the window shows, told again when the language changes.
    QString m_a, m_b;
    std::optional<pakscope::health::PackageDiff> m_diff;
    bool m_changedSince = false;
};

#pragma once
// The header information editor: the texts and numbers of the new package's info block.

#include "builder/infoblock.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class THdrInfo : public QWidget {
    Q_OBJECT
public:
    explicit THdrInfo(QWidget* parent = nullptr);

    std::array<QLabel*, 7> Labels{};     // Label1..Label6 at 1..6
    std::array<QLineEdit*, 13> Edits{};  // Edit1..Edit12 at 1..12
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    // What the boxes hold now, texts as GBK bytes.
    [[nodiscard]] pakscope::builder::HeaderFields fields() const;

public slots:
    void done();
    void clear_all();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void retranslateUi();
};

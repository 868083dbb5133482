// The extraction dialog's controls, laid out in code at their fixed places.

#include "extr.h"

#include "dialogs/useranswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Changes one role in a copy of the widget's palette and sets it back, so calls for different
// roles on the same widget add up, as with Base and Text on the lists.
void colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// The lists' rows are 19 pixels high, whatever the font asks for.
class RowHeight19 : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width the base class works out and replaces only the height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 19};
    }
};

}  // namespace

// Builds the controls first, then sets their texts through retranslateUi(), and chooses the
// starting folder last, when both models and their views exist. Qt::Window makes this a window of
// its own even when it has a parent.
TExtr::TExtr(QWidget* parent)
    : QWidget(parent, Qt::Window), m_answers(std::make_shared<UserAnswers>()) {
    setObjectName(QStringLiteral("Extr"));
    // The position is the frame's; the size is the client area's.
    move(40, 8);
    resize(468, 527);
    colour(this, QPalette::Window, QColor(10, 52, 31));
    colour(this, QPalette::WindowText, Qt::white);
    setAutoFillBackground(true);
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("serif")});
    // Sizes in pixels, not points, keep the text in step with the fixed geometry whatever the
    // screen's resolution.
    f.setPixelSize(16);
    setFont(f);

    // The label starts from the font it inherits from the window, so setFont() above has to come
    // first; only the size is then raised to 19 pixels.
    auto label = [this](const char* name, QRect place, const QColor& c) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        QFont lf = l->font();
        lf.setPixelSize(19);
        l->setFont(lf);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
        return l;
    };
    // Makes a button without a text and ties its click to the given member function;
    // retranslateUi() supplies the text.
    auto button = [this](const char* name, QRect place, void (TExtr::*handler)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    Label1 = label("Label1", {8, 8, 220, 21}, Qt::yellow);
    ChkLstBox = new QListWidget(this);
    ChkLstBox->setObjectName(QStringLiteral("ChkLstBox"));
    ChkLstBox->setGeometry(8, 32, 257, 225);
    colour(ChkLstBox, QPalette::Base, QColor(0, 0, 79));
    colour(ChkLstBox, QPalette::Text, Qt::white);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    ChkLstBox->setItemDelegate(new RowHeight19(ChkLstBox));
    ChkLstBox->setUniformItemSizes(true);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(280, 40, 161, 17);
    CheckBox1->setChecked(true);
    colour(CheckBox1, QPalette::WindowText, Qt::white);
    Button3 = button("Button3", {320, 72, 81, 25}, &TExtr::Button3Click);
    Button4 = button("Button4", {320, 112, 81, 25}, &TExtr::Button4Click);
    Button1 = button("Button1", {304, 152, 113, 41}, &TExtr::go_Extracts);
    Button2 = button("Button2", {280, 208, 161, 41}, &TExtr::use_marked_dir);
    Label2 = label("Label2", {8, 264, 414, 21}, QColor(0, 255, 0));

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 288, 257, 25);
    colour(DriveComboBox1, QPalette::Button, QColor(155, 155, 0));
    colour(DriveComboBox1, QPalette::ButtonText, Qt::white);
    // The root goes in first and so has index 0. The contains() check then skips the root's own
    // mount and any path mounted twice: "/", "/home", "/home" gives "/", "/home".
    QStringList volumes{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !volumes.contains(v.rootPath())) volumes << v.rootPath();
    DriveComboBox1->addItems(volumes);
    // Connected only after the box is filled: the first item added makes index 0 current, which
    // would otherwise call chg_drv before the models below are made.
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TExtr::chg_drv);

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 312, 257, 169);
    DirectoryListBox1->setModel(m_dirs);
    // Only column 0, the name, stays visible; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DirectoryListBox1->setItemDelegate(new RowHeight19(DirectoryListBox1));
    DirectoryListBox1->setUniformRowHeights(true);
    colour(DirectoryListBox1, QPalette::Base, QColor(64, 0, 0));
    colour(DirectoryListBox1, QPalette::Text, Qt::white);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TExtr::chg_dir);

    // A file system model has one filter for all its views, so the file list needs a second model:
    // this one shows files, hidden ones included, and the one above folders.
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::Hidden | QDir::System);
    FileListBox1 = new QListView(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(264, 288, 177, 193);
    FileListBox1->setModel(m_files);
    FileListBox1->setItemDelegate(new RowHeight19(FileListBox1));
    FileListBox1->setUniformItemSizes(true);
    colour(FileListBox1, QPalette::Base, QColor(128, 0, 64));
    colour(FileListBox1, QPalette::Text, Qt::white);

    retranslateUi();
    setCurrentFolder(QDir::currentPath());
}

// Sets every translated text of the window, both at construction and after a change of language,
// so a new control's text belongs here and not in the constructor.
void TExtr::retranslateUi() {
    showCaption();
    Label1->setText(tr("请勾选要解出的文件"));
    CheckBox1->setText(tr("只解压里面的mrp文件"));
    // Fits the box to the text just set, whose length varies with the language; the position
    // stays, while the width and height given in the constructor are replaced.
    CheckBox1->adjustSize();
    Button3->setText(tr("全选"));
    Button4->setText(tr("反选"));
    Button1->setText(tr("开始解压"));
    Button2->setText(tr("采用下面的输出目录"));
    Label2->setText(tr("请选择底下的目录来存放解压缩后的文件"));
}

// Qt sends LanguageChange when a translator is installed or removed. The event goes on to the base
// class in either case.
void TExtr::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

// The caption names the folder the files go to, once there is one.
void TExtr::showCaption() {
    // The path is joined on after tr(), so the text looked up stays constant and the folder's name
    // is shown as it is.
    setWindowTitle(TargetFolder.isEmpty() ? tr("解出文件到   ") : tr("解出檔案到 ") + TargetFolder);
}

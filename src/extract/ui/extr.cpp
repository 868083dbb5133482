#include "extr.h"

#include "extract/extract.h"
#include "text/gbk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace pakscope;

namespace {

void colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// The lists' rows are 19 pixels high, whatever the font asks for.
class RowHeight19 : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 19};
    }
};

// Each row of the entry list carries the catalogue index of the entry it shows.
constexpr int kEntryRole = Qt::UserRole + 1;

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why an entry was not written as asked, in the window's words.
QString problemText(const extract::EntryReport& r) {
    using extract::Problem;
    const QString gzName = QString::fromStdString(r.name) + QStringLiteral(".gz");
    const QString tool = QString::fromStdString(r.toolDetail);
    QStringList parts;
    switch (r.problem) {
    case Problem::None:
        break;
    case Problem::NoSuchEntry:
        parts << QStringLiteral("沒有這個檔案");
        break;
    case Problem::NotPlainName:
        parts << QStringLiteral("略過: 不是單純的檔名");
        break;
    case Problem::FolderInTheWay:
        parts << QStringLiteral("已有同名的目錄, 無法寫出");
        break;
    case Problem::CannotCreate:
        parts << QStringLiteral("無法在目錄中建立檔案: ") + errnoText(r.error);
        break;
    case Problem::CannotWrite:
        parts << QStringLiteral("寫出檔案時, 發生錯誤: ") + errnoText(r.error);
        break;
    case Problem::DecompressFailed:
        parts << QStringLiteral("解壓縮失敗 (%1), 原始資料已寫成 %2").arg(tool, gzName);
        break;
    case Problem::RawNotKept:
        parts << QStringLiteral("解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3")
                     .arg(tool, gzName,
                          r.error == EEXIST ? QStringLiteral("已有同名的檔案")
                                            : errnoText(r.error));
        break;
    }
    if (r.cutShort)
        parts << QStringLiteral("檔案不完整: 封包只有 %2 位元組中的 %1 位元組")
                     .arg(r.storedBytes)
                     .arg(r.length);
    if (r.replacedBy) parts << QStringLiteral("被第 %1 個同名的檔案取代").arg(*r.replacedBy + 1);
    return QString::fromStdString(r.name) + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QString runErrorText(const extract::ExtractResult& r) {
    const QString path = QFile::decodeName(r.errorPath.c_str());
    switch (r.error) {
    case extract::RunError::None:
        return {};
    case extract::RunError::FolderUnusable:
        return QStringLiteral("無法使用目錄 %1: %2").arg(path, errnoText(r.errorNumber));
    case extract::RunError::PackageUnopenable:
        return QStringLiteral("無法開啟檔案 %1").arg(path);
    case extract::RunError::WriteFailed:
        return QStringLiteral("寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止")
            .arg(path, errnoText(r.errorNumber));
    }
    return {};
}

// Files of the run that are in the folder now.
std::size_t filesWritten(const extract::ExtractResult& r) {
    return std::size_t(
        std::count_if(r.entries.begin(), r.entries.end(), [](const extract::EntryReport& e) {
            return (e.status == extract::EntryStatus::Written ||
                    e.status == extract::EntryStatus::WrittenRaw) &&
                   !e.replacedBy;
        }));
}

}  // namespace

TExtr::TExtr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Extr"));
    setWindowTitle(QStringLiteral("解出文件到   "));
    // The position is the frame's; the size is the client area's.
    move(40, 8);
    resize(468, 527);
    colour(this, QPalette::Window, QColor(10, 52, 31));
    colour(this, QPalette::WindowText, Qt::white);
    setAutoFillBackground(true);
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                   QStringLiteral("serif")});
    f.setPixelSize(16);
    setFont(f);
    m_message = [this](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
        box.exec();
    };

    auto label = [this](const char* name, const char* caption, QRect place, const QColor& c) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        QFont lf = l->font();
        lf.setPixelSize(19);
        l->setFont(lf);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
        return l;
    };
    auto button = [this](const char* name, const char* caption, QRect place,
                         void (TExtr::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    Label1 = label("Label1", "请勾选要解出的文件", {8, 8, 220, 21}, Qt::yellow);
    ChkLstBox = new QListWidget(this);
    ChkLstBox->setObjectName(QStringLiteral("ChkLstBox"));
    ChkLstBox->setGeometry(8, 32, 257, 225);
    colour(ChkLstBox, QPalette::Base, QColor(0, 0, 79));
    colour(ChkLstBox, QPalette::Text, Qt::white);
    ChkLstBox->setItemDelegate(new RowHeight19(ChkLstBox));
    ChkLstBox->setUniformItemSizes(true);
    CheckBox1 = new QCheckBox(QStringLiteral("只解压里面的mrp文件"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(280, 40, 161, 17);
    CheckBox1->setChecked(true);
    colour(CheckBox1, QPalette::WindowText, Qt::white);
    CheckBox1->adjustSize();
    Button3 = button("Button3", "全选", {320, 72, 81, 25}, &TExtr::Button3Click);
    Button4 = button("Button4", "反选", {320, 112, 81, 25}, &TExtr::Button4Click);
    Button1 = button("Button1", "开始解压", {304, 152, 113, 41}, &TExtr::go_Extracts);
    Button2 = button("Button2", "采用下面的输出目录", {280, 208, 161, 41}, &TExtr::use_marked_dir);
    Label2 = label("Label2", "请选择底下的目录来存放解压缩后的文件", {8, 264, 414, 21},
                   QColor(0, 255, 0));

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 288, 257, 25);
    colour(DriveComboBox1, QPalette::Button, QColor(155, 155, 0));
    colour(DriveComboBox1, QPalette::ButtonText, Qt::white);
    QStringList volumes{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !volumes.contains(v.rootPath())) volumes << v.rootPath();
    DriveComboBox1->addItems(volumes);
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TExtr::chg_drv);

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 312, 257, 169);
    DirectoryListBox1->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DirectoryListBox1->setItemDelegate(new RowHeight19(DirectoryListBox1));
    DirectoryListBox1->setUniformRowHeights(true);
    colour(DirectoryListBox1, QPalette::Base, QColor(64, 0, 0));
    colour(DirectoryListBox1, QPalette::Text, Qt::white);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TExtr::chg_dir);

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

    setCurrentFolder(QDir::currentPath());
}

QString TExtr::currentFolder() const {
    const QModelIndex i = DirectoryListBox1->currentIndex();
    return i.isValid() ? m_dirs->filePath(i) : QDir::currentPath();
}

void TExtr::setCurrentFolder(const QString& folder) {
    const QModelIndex i = m_dirs->index(folder);
    if (!i.isValid()) return;
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
    chg_dir();
}

void TExtr::setPackage(const LoadedPackage* package, const QString& path) {
    m_package = package;
    CurrentPackagePath = path;
}

void TExtr::fillRows() {
    ChkLstBox->clear();
    if (!m_package) return;
    for (std::size_t k = 0; k < m_package->catalogue.count(); ++k) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(text::GbkToUtf8(m_package->name(k))), ChkLstBox);
        item->setData(kEntryRole, qulonglong(k));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TExtr::ShowExtractDialog() {
    fillRows();
    show();
    raise();
    SetTargetFolder(currentFolder());
}

void TExtr::packageChanged() {
    // A package opened while the dialog is up: its rows follow the main window.
    if (isVisible()) fillRows();
}

void TExtr::SetTargetFolder(const QString& folder) {
    TargetFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    setWindowTitle(QStringLiteral("解出檔案到 ") + TargetFolder);
}

void TExtr::Button3Click() {
    for (int i = 0; i < ChkLstBox->count(); ++i)
        ChkLstBox->item(i)->setCheckState(Qt::Checked);
}

void TExtr::Button4Click() {
    for (int i = 0; i < ChkLstBox->count(); ++i)
        ChkLstBox->item(i)->setCheckState(Qt::Unchecked);
}

void TExtr::chg_drv() {
    setCurrentFolder(DriveComboBox1->currentText());
}

void TExtr::chg_dir() {
    const QString folder = currentFolder();
    m_files->setRootPath(folder);
    FileListBox1->setRootIndex(m_files->index(folder));
}

void TExtr::use_marked_dir() {
    SetTargetFolder(currentFolder());
}

void TExtr::go_Extracts() {
    std::vector<std::size_t> entries;
    for (int i = 0; i < ChkLstBox->count(); ++i)
        if (const QListWidgetItem* item = ChkLstBox->item(i); item->checkState() == Qt::Checked)
            entries.push_back(std::size_t(item->data(kEntryRole).toULongLong()));
    if (entries.empty() || !m_package) {
        // Nothing to report as done: the dialog stays for the ticks.
        m_message(QStringLiteral("解出檔案"), QStringLiteral("沒有勾選任何檔案"));
        return;
    }

    // The bar goes by the stored bytes read, so a large entry moves it too. The work runs on
    // worker threads; this thread moves the files into place and keeps the window alive.
    constexpr int kSteps = 1000;
    QProgressDialog progress(QStringLiteral("开始解压"), QStringLiteral("取消"), 0, kSteps, this);
    progress.setObjectName(QStringLiteral("ExtractProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    extract::ExtractOptions options;
    options.working = [&](std::uint64_t done, std::uint64_t total) {
        progress.setValue(total == 0 ? 0 : int(std::min(done, total) * kSteps / total));
        QApplication::processEvents();
    };
    options.progress = [&](std::size_t, std::size_t) {
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    options.cancelled = [&] { return progress.wasCanceled(); };
    // The run shows progress through the event loop: it works on its own copy of the
    // index, so nothing the main window does meanwhile can change it under the run.
    const LoadedPackage snapshot = *m_package;
    const extract::ExtractResult r = extract::ExtractEntries(
        QFile::encodeName(CurrentPackagePath).toStdString(), snapshot.catalogue, snapshot.namePool,
        entries, QFile::encodeName(TargetFolder).toStdString(), CheckBox1->isChecked(), options);
    progress.reset();

    QStringList lines{QStringLiteral("寫出 %1 個檔案到 %2").arg(filesWritten(r)).arg(TargetFolder)};
    QStringList problems;
    if (r.error != extract::RunError::None) problems << runErrorText(r);
    for (const auto& e : r.entries)
        if (!extract::WrittenAsAsked(e)) problems << problemText(e);
    if (r.cancelled)
        problems << QStringLiteral("處理 %2 個檔案中的 %1 個之後, 停止")
                        .arg(r.entries.size())
                        .arg(r.requested);
    QString text = QStringLiteral("解出檔案\n") + lines.join(QLatin1Char('\n'));
    if (!problems.isEmpty()) text += QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
    m_message(QStringLiteral("完成"), text);
    hide();
}

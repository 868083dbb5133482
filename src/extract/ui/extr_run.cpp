// Extracting the ticked entries: the progress box while the run goes, then the completion box
// with what was written and what was not.

#include "extr.h"

#include "dialogs/useranswers.h"
#include "extract/extract.h"
#include "i18n/reasons.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

using namespace pakscope;

namespace {

// About a frame: how often the bar is moved and Cancel carried over while the run goes.
constexpr auto kFrame = std::chrono::milliseconds(15);

// Why an entry was not written as asked, in the window's words.
QString problemText(const extract::EntryReport& r) {
    using extract::Problem;
    const QString gzName = QString::fromStdString(r.name) + QStringLiteral(".gz");
    const QString tool = i18n::ReasonText(r.toolDetail);
    QStringList parts;
    switch (r.problem) {
    case Problem::None:
        break;
    case Problem::NoSuchEntry:
        parts << QCoreApplication::translate("TExtr", "沒有這個檔案");
        break;
    case Problem::NotPlainName:
        parts << QCoreApplication::translate("TExtr", "略過: 不是單純的檔名");
        break;
    case Problem::FolderInTheWay:
        parts << QCoreApplication::translate("TExtr", "已有同名的目錄, 無法寫出");
        break;
    case Problem::CannotCreate:
        parts << QCoreApplication::translate("TExtr", "無法在目錄中建立檔案: ") +
                     i18n::ErrnoText(r.error);
        break;
    case Problem::CannotWrite:
        parts << QCoreApplication::translate("TExtr", "寫出檔案時, 發生錯誤: ") +
                     i18n::ErrnoText(r.error);
        break;
    case Problem::DecompressFailed:
        parts << QCoreApplication::translate("TExtr", "解壓縮失敗 (%1), 原始資料已寫成 %2")
                     .arg(tool, gzName);
        break;
    case Problem::RawNotKept:
        parts << QCoreApplication::translate("TExtr", "解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3")
                     .arg(tool, gzName,
                          r.error == EEXIST ? QCoreApplication::translate("TExtr", "已有同名的檔案")
                                            : i18n::ErrnoText(r.error));
        break;
    }
    if (r.cutShort)
        parts << QCoreApplication::translate("TExtr",
                                             "檔案不完整: 封包只有 %2 位元組中的 %1 位元組")
                     .arg(r.storedBytes)
                     .arg(r.length);
    if (r.replacedBy)
        parts << QCoreApplication::translate("TExtr", "被第 %1 個同名的檔案取代")
                     .arg(*r.replacedBy + 1);
    return QString::fromStdString(r.name) + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QString runErrorText(const extract::ExtractResult& r) {
    const QString path = QFile::decodeName(r.errorPath.c_str());
    switch (r.error) {
    case extract::RunError::None:
        return {};
    case extract::RunError::FolderUnusable:
        return QCoreApplication::translate("TExtr", "無法使用目錄 %1: %2")
            .arg(path, i18n::ErrnoText(r.errorNumber));
    case extract::RunError::PackageUnopenable:
        return QCoreApplication::translate("TExtr", "無法開啟檔案 %1").arg(path);
    case extract::RunError::WriteFailed:
        return QCoreApplication::translate(
                   "TExtr", "寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止")
            .arg(path, i18n::ErrnoText(r.errorNumber));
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

void TExtr::setAnswers(std::shared_ptr<UserAnswers> answers) {
    m_answers = answers ? std::move(answers) : std::make_shared<UserAnswers>();
}

void TExtr::tell(const QString& caption, const QString& text) {
    m_answers->tell(this, QMessageBox::NoIcon, caption, text);
}

void TExtr::go_Extracts() {
    std::vector<std::size_t> entries;
    for (int i = 0; i < ChkLstBox->count(); ++i)
        if (const QListWidgetItem* item = ChkLstBox->item(i); item->checkState() == Qt::Checked)
            entries.push_back(std::size_t(item->data(kEntryRole).toULongLong()));
    if (entries.empty() || !m_package) {
        // Nothing to report as done: the dialog stays for the ticks.
        tell(tr("解出檔案"), tr("沒有勾選任何檔案"));
        return;
    }

    // The bar goes by the stored bytes read, so a large entry moves it too. The run goes off
    // this thread; this one shows the figures and carries Cancel over, once a frame, and
    // keeps the window alive meanwhile.
    constexpr int kSteps = 1000;
    QProgressDialog progress(tr("开始解压"), tr("取消"), 0, kSteps, this);
    progress.setObjectName(QStringLiteral("ExtractProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    struct Shared {
        std::atomic<std::uint64_t> done{0};
        std::atomic<std::uint64_t> total{0};
        std::atomic<bool> cancelled{false};
    } shared;
    extract::ExtractOptions options;
    options.working = [&shared](std::uint64_t done, std::uint64_t total) {
        shared.total = total;
        shared.done = done;
    };
    options.progress = [&shared](std::size_t, std::size_t) { return !shared.cancelled; };
    options.cancelled = [&shared] { return shared.cancelled.load(); };
    // The run works on its own copy of the index, so nothing the main window does meanwhile
    // can change it under the run. The package file is held for the run for the same reason.
    const LoadedPackage snapshot = *m_package;
    const std::shared_ptr<const files::RegularFile> opened = m_opened;
    const std::filesystem::path target = QFile::encodeName(TargetFolder).toStdString();
    const std::filesystem::path packagePath = QFile::encodeName(CurrentPackagePath).toStdString();
    const bool decompress = CheckBox1->isChecked();
    extract::ExtractResult r;
    m_extracting.start<extract::ExtractResult>(
        [&](const std::atomic<bool>&) {
            return opened
                       ? extract::ExtractEntries(*opened, snapshot.catalogue, snapshot.namePool,
                                                 entries, target, decompress, options)
                       : extract::ExtractEntries(packagePath, snapshot.catalogue, snapshot.namePool,
                                                 entries, target, decompress, options);
        },
        [&r](extract::ExtractResult got) { r = std::move(got); });
    const auto frame = [&] {
        const std::uint64_t total = shared.total, done = shared.done;
        progress.setValue(total == 0 ? 0 : int(std::min(done, total) * kSteps / total));
        if (progress.wasCanceled()) shared.cancelled = true;
    };
    QTimer frames;
    frames.setInterval(kFrame);
    connect(&frames, &QTimer::timeout, this, frame);
    frames.start();
    while (m_extracting.pending())
        m_extracting.waitResponsive();
    frames.stop();
    progress.reset();

    QStringList lines{tr("寫出 %1 個檔案到 %2").arg(filesWritten(r)).arg(TargetFolder)};
    QStringList problems;
    if (r.error != extract::RunError::None) problems << runErrorText(r);
    for (const auto& e : r.entries)
        if (!extract::WrittenAsAsked(e)) problems << problemText(e);
    if (r.cancelled)
        problems << tr("處理 %2 個檔案中的 %1 個之後, 停止").arg(r.entries.size()).arg(r.requested);
    QString text = tr("解出檔案") + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    if (!problems.isEmpty()) text += QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
    tell(tr("完成"), text);
    hide();
}

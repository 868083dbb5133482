// Packing: the run on a thread of its own under a progress dialog, then the completion box,
// the status line on a cancel, or the error box that names the item that stopped it.

#include "newmrp.h"

#include "hdrinfo.h"

#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "dialogs/useranswers.h"
#include "text/gbk.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace pakscope;
using namespace pakscope::builder;

namespace {

// About a frame: how often the figures are shown and Cancel is carried over while packing.
constexpr auto kFrame = std::chrono::milliseconds(15);

QString fromBytes(const std::string& s) {
    return QString::fromStdString(s);
}
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString itemName(const Composition& c, std::size_t k) {
    if (k >= c.ComposedRecords.size() || k >= c.ComposedOrigins.size()) return {};
    const std::string& name = c.ComposedRecords[k].Name;
    return c.ComposedOrigins[k] < kPreparedBase ? fromBytes(text::GbkToUtf8(name))
                                                : fromBytes(name);
}

}  // namespace

QString TNewMRP::failureText(const WriteResult& r) const {
    const QString detail = pathText(r.detail);
    switch (r.status) {
    case WriteResult::Status::BadNumber:
        return tr("'%1' is not a valid integer value").arg(fromBytes(r.detail));
    case WriteResult::Status::CannotWrite:
        return tr("寫出檔案時, 發生錯誤: %1\n%2").arg(pathText(m_target.string()), detail);
    default:
        break;
    }
    QString reason;
    switch (r.problem) {
    case ItemProblem::NotRegular:
        reason = tr("不是一般檔案 (管道, 裝置或資料夾): ") + detail;
        break;
    case ItemProblem::CannotCompress:
        reason = tr("壓縮檔案時, 發生錯誤: ") + detail;
        break;
    case ItemProblem::TooLarge:
        reason = tr("檔案太大, 放不進 MRP 檔案");
        break;
    case ItemProblem::PackageTooLarge:
        reason = tr("新檔案會超過 4 GB");
        break;
    case ItemProblem::ReadsShort:
        reason = tr("來源檔案已改變或已損壞, 資料不足: ") + detail;
        break;
    case ItemProblem::Changed:
        reason = tr("檔案在打包時改變了: ") + detail;
        break;
    default:
        reason = tr("無法讀取檔案: ") + detail;
        break;
    }
    return tr("打包在第 %1 項 (%2) 停止: %3\n%4 沒有改變")
        .arg(r.failedItem + 1)
        .arg(itemName(m_composition, r.failedItem), reason, pathText(m_target.string()));
}

void TNewMRP::go_packing_all() {
    setStatus({});
    QProgressDialog progress(tr("确定开始打包"), tr("取消"), 0, 1, this);
    // While it shows, the dialog is the only window that takes input, so nothing can change
    // the composition under the run; before it shows, input waits.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);

    // The run goes on a thread of its own, so that neither the compression nor a slow disk
    // holds this thread up: it only shows the figures and carries Cancel over, once a frame.
    struct Shared {
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> total{1};
        std::atomic<bool> cancelled{false};
    } shared;
    const Progress report = [&shared](std::size_t done, std::size_t total) {
        shared.total = total;
        shared.done = done;
        return !shared.cancelled;
    };
    Diagnostics& debug = m_debugOverride ? *m_debugOverride : *m_debug;
    const HeaderFields fields = m_headerEditor->fields();
    WriteResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_packing.start<WriteResult>(
        [&](const std::atomic<bool>&) {
            return WritePackage(m_composition, fields, m_target, debug, report);
        },
        [&r](WriteResult got) { r = std::move(got); });
    // Until the dialog shows, input waits; once it shows, it takes the input (its Cancel).
    bool shown = progress.isVisible();
    const auto frame = [&] {
        progress.setMaximum(int(shared.total));
        progress.setValue(int(std::min(shared.done.load(), shared.total.load())));
        if (m_progressHook) m_progressHook(progress);
        if (progress.wasCanceled()) shared.cancelled = true;
        if (progress.isVisible() != shown) m_packing.leaveWait();
    };
    QTimer frames;
    frames.setInterval(kFrame);
    connect(&frames, &QTimer::timeout, this, frame);
    frame();
    frames.start();
    while (m_packing.pending()) {
        shown = progress.isVisible();
        m_packing.waitResponsive(shown ? QEventLoop::AllEvents
                                       : QEventLoop::ExcludeUserInputEvents);
    }
    frames.stop();
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (r.ok()) {
        answers().tell(
            this, QMessageBox::Information, tr("完成"),
            tr("已寫出 %1\n共 %2 個項目").arg(pathText(m_target.string())).arg(r.entries));
        return;
    }
    if (r.status == WriteResult::Status::Cancelled) {
        setStatus([target = pathText(m_target.string())] {
            return tr("已取消打包, %1 沒有改變").arg(target);
        });
        return;
    }
    tell(failureText(r));
}

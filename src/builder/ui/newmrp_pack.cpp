// Packing: the run on a thread of its own under a progress dialog, then the completion box,
// the status line on a cancel, or the error box that names the item that stopped it.

#include "newmrp.h"

#include "hdrinfo.h"

#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "dialogs/progressrun.h"
#include "dialogs/useranswers.h"
#include "package/catalogue.h"
#include "text/gbk.h"

#include <QFile>

#include <algorithm>

using namespace pakscope;
using namespace pakscope::builder;

namespace {

// Gathers what a packing run needs, hands it to WritePackage and puts the WriteResult that comes
// back into words. The in-use question is asked and the header fields are read before the run
// starts; afterwards go_packing_all sorts the result into done, cancelled or failed, and
// failureText picks its sentence from the status and the problem. The small helpers exist because
// plain text, file paths and item names differ in encoding.
QString fromBytes(const std::string& s) {
    return QString::fromStdString(s);
}
QString pathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Origins below kPreparedBase come from a package and carry GBK names, while other names are
// decoded as UTF-8. An index outside the two parallel vectors gives an empty name.
QString itemName(const Composition& c, std::size_t k) {
    if (k >= c.ComposedRecords.size() || k >= c.ComposedOrigins.size()) return {};
    const std::string& name = c.ComposedRecords[k].Name;
    return c.ComposedOrigins[k] < kPreparedBase ? fromBytes(text::GbkToUtf8(name))
                                                : fromBytes(name);
}

}  // namespace

QString TNewMRP::failureText(const WriteResult& r) const {
    const QString detail = pathText(r.detail);
    // These two failures are told without an item and return early; the rest go on to the wording
    // that names one.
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
    case ItemProblem::NamesFull:
        reason = tr("項目名稱共需 %1 位元組, 超過名稱區的 %2 位元組")
                     .arg(r.poolBytes)
                     .arg(kNamePoolBytes);
        break;
    default:
        reason = tr("無法讀取檔案: ") + detail;
        break;
    }
    // failedItem counts from 0, so item 0 is shown as 1. The last three texts go in through one
    // arg() call, which keeps a %3 inside a file name from being taken as a placeholder.
    return tr("打包在第 %1 項 (%2) 停止: %3\n%4 沒有改變")
        .arg(r.failedItem + 1)
        .arg(itemName(m_composition, r.failedItem), reason, pathText(m_target.string()));
}

void TNewMRP::cancelled() {
    // The path is captured by value, so the line goes on naming this run's target even after
    // setTargetPath.
    setStatus([target = pathText(m_target.string())] {
        return tr("已取消打包, %1 沒有改變").arg(target);
    });
}

void TNewMRP::go_packing_all() {
    setStatus({});
    if (m_targetInUse && m_targetInUse(m_target) &&
        answers().askYesNo(this, tr("打包新mrp文件"),
                           tr("%1 已在主窗口中打开, 并有未保存的修改.\n仍要替换它吗?")
                               .arg(pathText(m_target.string()))) != QMessageBox::Yes) {
        return cancelled();
    }
    Diagnostics& debug = m_debugOverride ? *m_debugOverride : *m_debug;
    // Read here because widgets may be used only on the GUI thread, and the packing runs on
    // another.
    const HeaderFields fields = m_headerEditor->fields();
    const WriteResult r = RunWithProgress<WriteResult>(
        {this, m_packing, tr("确定开始打包"), tr("取消"), m_progressHook},
        [&](const WorkProgress& report) {
            return WritePackage(m_composition, fields, m_target, debug, report);
        });
    if (r.ok()) {
        answers().tell(
            this, QMessageBox::Information, tr("完成"),
            tr("已寫出 %1\n共 %2 個項目").arg(pathText(m_target.string())).arg(r.entries));
        return;
    }
    if (r.status == WriteResult::Status::Cancelled) return cancelled();
    tell(failureText(r));
}

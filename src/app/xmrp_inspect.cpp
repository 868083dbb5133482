// Opening a package and inspecting its entries.

#include "xmrp.h"

#include "entrygrid.h"
#include "entry/showentry.h"
#include "hexdump/ui/hexmemo.h"

#include "package/describe.h"
#include "text/gbk.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace pakscope;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString shownName(std::string_view gbk) { return QString::fromStdString(text::GbkToUtf8(gbk)); }
std::filesystem::path localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void TXMRP::MI_OpenFileClick() {
    clearNote();
    QString path = m_nextOpenFileName;
    m_nextOpenFileName.clear();
    if (path.isEmpty()) {
        path = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    }
    if (path.isEmpty()) return;
    LoadPackage(path);
}

void TXMRP::LoadPackage(const QString& path) {
    clearNote();
    LoadedPackage loaded = LoadPackageFile(localPath(path));
    // A file that cannot be opened or is no package changes nothing but the note that says so.
    if (loaded.status != LoadStatus::Ok) {
        const QString file = QFileInfo(path).fileName();
        setNote(loaded.status == LoadStatus::NotAPackage ? QStringLiteral("不是 MRP 檔案: ") + file
                                                         : QStringLiteral("無法開啟檔案: ") + file);
        return;
    }

    CurrentPackagePath = path;
    setWindowTitle(ApplicationTitle() +
                   QStringLiteral(" --> 解析檔案: ") + QFileInfo(path).fileName());
    StatusPanels[0]->setText(qs(FileSizeText(loaded.header)));
    StatusPanels[1]->setText(qs(HeaderSizeText(loaded.header)));
    StatusPanels[5]->setText(qs(InfoOffsetText(loaded.header)));

    // The grid shows exactly this package's rows.
    const int count = int(loaded.catalogue.count());
    StrGrid1->setUpdatesEnabled(false);
    StrGrid1->clearContents();
    StrGrid1->setRowCount(count);
    for (int k = 0; k < count; ++k) {
        const EntryRecord& e = loaded.catalogue.entries[std::size_t(k)];
        const QString cells[5] = {QString::number(k + 1), shownName(loaded.name(std::size_t(k))),
                                  qs(DollarHex(e.Offset)), qs(DollarHex(e.Length)),
                                  qs(SignedDecimal(e.Extra))};
        for (int c = 0; c < 5; ++c) StrGrid1->setItem(k, c, new QTableWidgetItem(cells[c]));
        StrGrid1->item(k, 1)->setToolTip(cells[1]);
    }
    fitGridColumns();
    StrGrid1->setUpdatesEnabled(true);
    StatusPanels[2]->setText(qs(ContentText(loaded.catalogue.count())));

    m_package = std::move(loaded);
    showWalkEnd();
    clearShownEntry();
    if (onPackageLoaded) onPackageLoaded();
}

void TXMRP::showWalkEnd() {
    // The index holds more than the tables take: say where the listing stopped.
    const QString count = QString::number(m_package.catalogue.count());
    switch (m_package.walkEnd) {
    case WalkEnd::EntryLimit:
        StatusPanels[4]->setText(QStringLiteral("索引截斷於 %1 個檔案").arg(count));
        break;
    case WalkEnd::PoolFull:
        StatusPanels[4]->setText(QStringLiteral("名稱區已滿, 索引截斷於 %1 個檔案").arg(count));
        break;
    default: StatusPanels[4]->clear(); break;
    }
}

void TXMRP::clearShownEntry() {
    // Nothing of the previous package's entry stays: label, dump, picture and the kept copy
    // for redrawing all go, and the test picture returns.
    m_shownEntry = -1;
    Label1->setText(QStringLiteral("檔名:"));
    Label1->adjustSize();
    Memo1->clear();
    Button1->setEnabled(false);
    m_replot.clear();
    ResetViewBitmap();
}

void TXMRP::recordMS_XY(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
}

void TXMRP::checkThisFile() {
    // The entry under the last recorded mouse position; anything but an entry row is ignored.
    const QModelIndex cell = StrGrid1->indexAt(QPoint(m_mouseX, m_mouseY));
    if (!cell.isValid()) return;
    inspectEntry(cell.row());
}

void TXMRP::inspectEntry(int entry, bool forceDecompress) {
    if (entry < 0 || std::size_t(entry) >= m_package.catalogue.count()) return;
    clearNote();
    const EntryRecord& e = m_package.catalogue.entries[std::size_t(entry)];
    const std::string_view name = m_package.name(std::size_t(entry));
    m_shownEntry = entry;

    QString label = QStringLiteral("檔名: ") + shownName(name);
    Label1->setText(label);
    ResetViewBitmap();
    Memo1->clear();
    Button1->setEnabled(false);
    if (!MI_HexDump->isChecked()) {
        Label1->adjustSize();
        return;
    }

    // Gzip data is decompressed when asked; anything else, and data that fails to decompress,
    // is shown as stored (the label says which). The view keeps at most kInspectCap bytes.
    const bool decompress = MI_AutodoGUnZip->isChecked() || forceDecompress;
    const entry::EntryView view = entry::ShowEntry(localPath(CurrentPackagePath), e, name, decompress);
    const std::shared_ptr<const std::vector<std::uint8_t>> data = view.bytes;
    if (view.gzip) {
        label += QStringLiteral(" (GZip 壓縮檔)");
        Button1->setEnabled(!decompress);
    }
    if (view.decompressed && view.cut)
        label += QStringLiteral(", 解壓縮後長度: 至少 ") + QString::number(data->size());
    else if (view.decompressed && !data->empty())
        label += QStringLiteral(", 解壓縮後長度: ") + QString::number(data->size());
    if (view.failed) label += QStringLiteral(", 解壓縮失敗");
    if (!view.decompressed && view.cut)
        label += QStringLiteral(", 只顯示前 ") + QString::number(data->size()) + QStringLiteral(" 位元組");
    Label1->setText(label);
    Label1->adjustSize();
    if (data->empty()) return;

    Memo1->hide();
    if (view.picture) {
        const auto byteCount = std::uint32_t(std::min<std::size_t>(data->size(), UINT32_MAX));
        GuessBitmapWidth(byteCount);
        DrawPixels(*data, byteCount, BitmapWidth);
        m_replot.keep(*data);
    }
    HexDumpToMemo(Memo1, data);
    Memo1->show();
}

void TXMRP::MI_HexDumpClick() {
    clearNote();
    MI_HexDump->setChecked(!MI_HexDump->isChecked());
}

void TXMRP::MI_AutodoGUnZipClick() {
    clearNote();
    MI_AutodoGUnZip->setChecked(!MI_AutodoGUnZip->isChecked());
}

void TXMRP::Button1Click() {
    // Shown only while a gzip entry is on screen undecompressed: show it decompressed.
    if (Button1->isEnabled() && m_shownEntry >= 0) inspectEntry(m_shownEntry, true);
}

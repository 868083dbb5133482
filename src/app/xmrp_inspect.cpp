// Opening a package and inspecting its entries.

#include "xmrp.h"

#include "entry/showentry.h"
#include "entrygrid.h"
#include "entrymodel.h"
#include "hexdump/ui/hexmemo.h"
#include "viewer/ui/picturepanel.h"

#include "package/describe.h"
#include "text/gbk.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace pakscope;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
QString shownName(std::string_view gbk) {
    return QString::fromStdString(text::GbkToUtf8(gbk));
}
std::filesystem::path localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

void TXMRP::MI_OpenFileClick() {
    clearNote();
    if (!settleUnsavedChanges()) return;
    const QString path =
        pickOpenName(FileKind::Packages, QString(),
                     tr("MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)"));
    if (path.isEmpty()) return;
    LoadPackage(path);
}

void TXMRP::LoadPackage(const QString& path) {
    clearNote();
    // The file stays open while the package is: later reads go through this descriptor.
    auto opened = std::make_shared<const files::RegularFile>(localPath(path));
    LoadedPackage loaded;
    if (opened->ok()) {
        OpenedFileSource source(*opened);
        loaded = ReadPackage(source);
    }
    // A file that cannot be opened or is no package changes nothing but the note that says so.
    if (loaded.status != LoadStatus::Ok) {
        const QString file = QFileInfo(path).fileName();
        setNote(loaded.status == LoadStatus::NotAPackage ? tr("不是 MRP 檔案: ") + file
                                                         : tr("無法開啟檔案: ") + file);
        return;
    }

    CurrentPackagePath = path;
    rememberPackage(path);
    StatusPanels[0]->setText(qs(FileSizeText(loaded.header)));
    StatusPanels[1]->setText(qs(HeaderSizeText(loaded.header)));
    StatusPanels[5]->setText(qs(InfoOffsetText(loaded.header)));

    // The grid shows exactly this package's rows.
    m_package = std::move(loaded);
    m_packageFile = opened;
    m_plan = roundtrip::EditPlan::Of(std::move(opened), localPath(path), m_package);
    updateTitle();
    StrGrid1->setUpdatesEnabled(false);
    m_entries->setPlan(&m_plan, EntryModel::Checks::Drop);
    fitGridColumns();
    StrGrid1->setUpdatesEnabled(true);
    StatusPanels[2]->setText(qs(ContentText(m_package.catalogue.count())));

    showWalkEnd();
    clearShownEntry();
    updateEditItems();
    // How each entry is stored, and whether its stream is sound, fills in after the grid shows.
    startStreamChecks();
    if (onPackageLoaded) onPackageLoaded();
}

void TXMRP::showWalkEnd() {
    // The index holds more than the tables take: say where the listing stopped.
    const QString count = QString::number(m_package.catalogue.count());
    QStringList notes;
    switch (m_package.walkEnd) {
    case WalkEnd::EntryLimit:
        notes << tr("索引截斷於 %1 個檔案").arg(count);
        break;
    case WalkEnd::PoolFull:
        notes << tr("名稱區已滿, 索引截斷於 %1 個檔案").arg(count);
        break;
    default:
        break;
    }
    // A file cut short: the header's FileSize (shown beside) claims more than there is.
    if (m_package.bytesOnDisk < m_package.header.FileSize)
        notes << tr("檔案只有 %1 位元組").arg(qulonglong(m_package.bytesOnDisk));
    StatusPanels[4]->setText(notes.join(QStringLiteral("; ")));
}

void TXMRP::clearShownEntry() {
    // Nothing of the previous package's entry stays: label, dump, picture and the kept copy
    // for redrawing all go, and the test picture returns.
    m_shownEntry.reset();
    m_dumped.reset();
    Label1->setText(shownEntryLabel());
    Label1->adjustSize();
    Memo1->clear();
    Button1->setEnabled(false);
    Panel3->forgetPicture();
}

void TXMRP::inspectEntry(std::size_t entry, bool forceDecompress) {
    if (entry >= m_plan.rows().size()) return;
    clearNote();
    const roundtrip::EditRow& row = m_plan.rows()[entry];
    const std::string_view name = row.item.Name;
    m_shownEntry = entry;
    m_dumped.reset();
    m_shownDecompressed = false;
    updateEditItems();

    m_shownFacts = ShownFacts{};
    Label1->setText(shownEntryLabel());
    Panel3->ResetViewBitmap();
    Memo1->clear();
    Button1->setEnabled(false);
    if (!MI_HexDump->isChecked()) {
        Label1->adjustSize();
        return;
    }

    // Gzip data is decompressed when asked; anything else, and data that fails to decompress,
    // is shown as stored (the label says which). The view keeps at most kInspectCap bytes.
    const bool decompress = MI_AutodoGUnZip->isChecked() || forceDecompress;
    roundtrip::ContentView content = roundtrip::OpenContent(row.item.source);
    if (!content.source)
        content.source = std::make_unique<MemorySource>(std::span<const std::uint8_t>());
    const entry::EntryView view =
        entry::ShowEntry(*content.source, content.offset, content.length, name, decompress);
    m_shownDecompressed = view.decompressed;
    const std::shared_ptr<const std::vector<std::uint8_t>> data = view.bytes;
    if (view.gzip) Button1->setEnabled(!decompress);
    m_shownFacts = {true,
                    view.gzip,
                    view.decompressed,
                    view.cut,
                    view.failed,
                    data->size(),
                    view.pastEnd ? std::optional(view.held) : std::nullopt};
    Label1->setText(shownEntryLabel());
    Label1->adjustSize();
    if (data->empty()) return;

    Memo1->hide();
    if (view.picture) Panel3->showPicture(data);
    HexDumpToMemo(Memo1, data);
    m_dumped = data;
    Memo1->show();
}

QString TXMRP::shownEntryLabel() const {
    if (!m_shownEntry || *m_shownEntry >= m_plan.rows().size()) return tr("檔名:");
    // An entry with new content says so, and whether it is compressed when saved.
    const roundtrip::EditRow& row = m_plan.rows()[*m_shownEntry];
    const ShownFacts& f = m_shownFacts;
    QString label = tr("檔名: ") + shownName(row.item.Name);
    if (!row.kept()) label += tr(" [已修改]");
    if (!f.dumped) return label;
    if (f.gzip) label += tr(" (GZip 壓縮檔)");
    if (f.decompressed && f.cut)
        label += tr(", 解壓縮後長度: 至少 ") + QString::number(f.bytes);
    else if (f.decompressed && f.bytes > 0)
        label += tr(", 解壓縮後長度: ") + QString::number(f.bytes);
    if (f.failed) label += tr(", 解壓縮失敗");
    // The index claims more bytes than the file holds after the entry's offset.
    if (f.held) label += tr(", 只有 ") + QString::number(*f.held) + tr(" 位元組");
    if (!row.kept() && !row.storedSize()) label += tr(", 儲存時壓縮");
    if (!f.decompressed && f.cut)
        label += tr(", 只顯示前 ") + QString::number(f.bytes) + tr(" 位元組");
    return label;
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
    if (Button1->isEnabled() && m_shownEntry) inspectEntry(*m_shownEntry, true);
}

// Replacing a ".bmp" entry's pixels from a PNG drawn at the width the picture panel shows,
// and saving the shown picture as a PNG.

#include "xmrp.h"

#include "hexdump/ui/hexmemo.h"
#include "viewer/ui/picturepanel.h"

#include "entry/showentry.h"
#include "text/gbk.h"
#include "viewer/picture.h"

#include <QFileInfo>
#include <QImage>

using namespace pakscope;

void TXMRP::MI_ReplacePictureClick() {
    clearNote();
    const std::optional<std::size_t> row = currentRow();
    if (!row) return setNote(tr("請先選擇檔案"));
    const QString name = QString::fromStdString(text::GbkToUtf8(m_plan.rows()[*row].item.Name));
    if (!entry::IsPicture(m_plan.rows()[*row].item.Name)) return setNote(tr("不是圖片: ") + name);
    // The width is the one the panel shows this picture at.
    if (m_shownEntry != row) inspectEntry(*row);
    const std::int32_t width = Panel3->bitmapWidth();

    const QStringList files =
        pickFiles(FileKind::Pictures, tr("PNG files (*.png);;All files (*)"), false);
    if (files.isEmpty()) return setNote(tr("已取消"));
    const QImage image(files.first());
    if (image.isNull())
        return tellProblem(tr("無法讀取圖片: ") + QFileInfo(files.first()).fileName());

    // The pixels the entry holds now (decompressed), overwritten by the picture's.
    std::vector<std::uint8_t> pixels;
    bool fits = true;
    roundtrip::ContentView content = roundtrip::OpenContent(m_plan.rows()[*row].item.source);
    entry::Streamed s;
    s.readable = false;
    if (content.source)
        s = entry::StreamEntry(*content.source, content.offset, content.length, true,
                               [&](std::span<const std::uint8_t> piece) {
                                   fits = pixels.size() + piece.size() <= entry::kInspectCap;
                                   if (fits)
                                       pixels.insert(pixels.end(), piece.begin(), piece.end());
                                   return fits;
                               });
    if (!s.readable || !fits || (s.decompressed && !s.result.ok()))
        return tellProblem(tr("無法讀取圖片資料: ") + name);
    const std::int64_t rows = viewer::PictureRows(pixels.size(), width);
    if (!viewer::ImageToPixels(image, width, pixels))
        return tellProblem(tr("圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4")
                               .arg(width)
                               .arg(rows)
                               .arg(image.width())
                               .arg(image.height()));
    const std::uint64_t size = pixels.size();
    (void)m_plan.replace(*row, builder::ItemSource::memory(std::move(pixels)), size);
    planChanged(row);
    setNote(tr("已替換圖片: ") + name);
}

void TXMRP::MI_SavePicturePngClick() {
    clearNote();
    if (Panel3->pictureBytes().size() < 2) return setNote(tr("沒有圖片"));
    // The whole picture kept by the panel (the last picture entry drawn), at its width.
    const QString path = pickSaveName(FileKind::Pictures, QStringLiteral("picture.png"));
    if (path.isEmpty()) return setNote(tr("已取消"));
    QString error;
    if (!Panel3->savePicturePng(path, error))
        return tellProblem(tr("寫出檔案時, 發生錯誤: ") + error);
    setNote(tr("完成"));
}

void TXMRP::showPixelInDump(quint64 offset) {
    if (!m_dumped || Panel3->pictureBytes().data() != m_dumped->data()) return;
    const auto line = qsizetype(offset / 16);
    Memo1->selectLines(line, line);
}

/*
 * Puts one plan row on screen in the label, the dump, the text view and the picture panel
 * together. The main path is inspect, which empties the views, has ShowEntry produce the bytes,
 * and hands the same shared buffer to the text view, the picture and the dump. The label is
 * derived from m_shownRow, m_facts and the plan, so it can be told again without reading the
 * entry. The jumps to a place in the dump depend on inspect having filled it first.
 */
#include "entryinspector.h"

#include "dumppanel.h"
#include "packagesession.h"
#include "textpanel.h"

#include "entry/showentry.h"
#include "hexdump/ui/hexmemo.h"
#include "text/gbk.h"
#include "viewer/ui/picturepanel.h"

#include <QLabel>
#include <QPushButton>

using namespace pakscope;

EntryInspector::EntryInspector(PackageSession& session, WindowMemory& memory,
                               const DumpPanel& lower, PicturePanel* picture)
    : m_session(session), m_label(lower.label), m_dump(lower.dump),
      m_decompressButton(lower.button), m_picture(picture),
      m_text(new TextPanel(session, memory, lower.views)) {}

void EntryInspector::setAnswers(std::shared_ptr<UserAnswers> answers) {
    m_text->setAnswers(std::move(answers));
}

// A forced decompression never keeps the text, even for the edited row, because it asks for other
// bytes than a plain showing.
bool EntryInspector::keepsText(std::size_t row, bool forceDecompress) const {
    return !forceDecompress && m_text->editedRow() == row;
}

bool EntryInspector::settleText() {
    return m_text->settle();
}

bool EntryInspector::textEdited() const {
    return m_text->edited();
}

void EntryInspector::clear() {
    // The row goes before showLabel: label() then gives the bare prefix and does not read the
    // facts left from the last entry.
    m_shownRow.reset();
    m_dumped.reset();
    showLabel();
    m_dump->clear();
    m_decompressButton->setEnabled(false);
    m_picture->forgetPicture();
    m_text->clear();
}

void EntryInspector::inspect(std::size_t row, bool dump, bool decompress) {
    const roundtrip::EditRow& entry = m_session.plan().rows()[row];
    m_shownRow = row;
    // Bytes and facts are dropped before the label is set, so that label tells only the name and
    // the change mark, and a pixel jump finds no dump if the method ends early.
    m_dumped.reset();
    m_shownDecompressed = false;
    m_facts = ShownFacts{};
    m_label->setText(label());
    m_picture->ResetViewBitmap();
    m_dump->clear();
    m_decompressButton->setEnabled(false);
    if (!dump) {
        m_text->clear();
        m_label->adjustSize();
        return;
    }

    // The view keeps at most kInspectCap bytes.
    roundtrip::ContentView content = roundtrip::OpenContent(entry.item.source);
    // Content that gives no source is shown as empty, so ShowEntry has an object to read.
    if (!content.source)
        content.source = std::make_unique<MemorySource>(std::span<const std::uint8_t>());
    const entry::EntryView view = entry::ShowEntry(*content.source, content.offset, content.length,
                                                   entry.item.Name, decompress);
    m_shownDecompressed = view.decompressed;
    const std::shared_ptr<const std::vector<std::uint8_t>> data = view.bytes;
    // After a requested decompression, even a failed one, the button stays disabled.
    if (view.gzip) m_decompressButton->setEnabled(!decompress);
    // The values are positional and must follow the member order of ShownFacts.
    m_facts = {true,
               view.gzip,
               view.decompressed,
               view.cut,
               view.failed,
               data->size(),
               view.pastEnd ? std::optional(view.held) : std::nullopt};
    showLabel();
    // The text view shows the same bytes; they can be edited when they are all the content.
    using Held = TextPanel::Held;
    // The first condition that holds wins: gzip data shown as stored counts as Compressed even
    // when it is also cut.
    m_text->showContent(row, data,
                        view.pastEnd                      ? Held::PastEnd
                        : view.failed                     ? Held::Failed
                        : view.gzip && !view.decompressed ? Held::Compressed
                        : view.cut                        ? Held::Cut
                                                          : Held::Whole);
    // Empty content leaves m_dumped null, and returning before updates are switched off keeps the
    // dump repainting.
    if (data->empty()) return;

    m_dump->setUpdatesEnabled(false);
    if (view.picture) m_picture->showPicture(data, entry.id);
    HexDumpToMemo(m_dump, data);
    m_dumped = data;
    m_dump->setUpdatesEnabled(true);
}

void EntryInspector::retranslate() {
    showLabel();
}

void EntryInspector::showLabel() {
    m_label->setText(label());
    m_label->adjustSize();
}

QString EntryInspector::label() const {
    const auto& rows = m_session.plan().rows();
    // The plan may have shrunk since the row was shown, so the index is checked before use.
    if (!m_shownRow || *m_shownRow >= rows.size()) return tr("檔名:");
    // An entry with new content says so, and whether it is compressed when saved.
    const roundtrip::EditRow& row = rows[*m_shownRow];
    const ShownFacts& f = m_facts;
    QString label = tr("檔名: ") + QString::fromStdString(text::GbkToUtf8(row.item.Name));
    if (!row.kept()) label += tr(" [已修改]");
    if (!f.dumped) return label;
    if (f.gzip) label += tr(" (GZip 壓縮檔)");
    // A cut stream gives only a lower bound for its length; a stream that decompresses to 0 bytes
    // adds no length.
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

void EntryInspector::showFoundBytes(std::size_t row, std::uint64_t offset, std::uint64_t length) {
    inspect(row, true, true);
    showDumpInFront();
    m_dump->markBytes(offset, length);
}

void EntryInspector::showPixelInDump(std::uint64_t offset) {
    // Compares buffer addresses, not contents: the offset fits the dump only when the picture was
    // made from the very buffer dumped.
    if (!m_dumped || m_picture->pictureBytes().data() != m_dumped->data()) return;
    const auto line = qsizetype(offset / 16);
    showDumpInFront();
    m_dump->selectLines(line, line);
}

void EntryInspector::showDumpInFront() {
    m_text->showDump();
}

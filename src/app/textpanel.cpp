/*
 * Turns an entry's bytes into text in a tab beside the dump, and turns the edited text back into
 * bytes for the session. showContent takes the bytes and marks the text stale; fill decodes them
 * once the tab is in front, so going through entries in the dump costs no decoding. Runs that
 * stand for undecodable bytes carry a character property, by which Apply tells them from ordinary
 * text when it encodes the document again. The document's modified flag steers the editing:
 * startEditing(false) decodes the old bytes again while it is set, so code about to replace the
 * text clears it first.
 */
#include "textpanel.h"

#include "named.h"
#include "windowmemory.h"
#include "xmrp.h"

#include "dialogs/useranswers.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace pakscope;

namespace {

const QString kFrontKey = QStringLiteral("view/front");
const QString kEncodingKey = QStringLiteral("text/encoding");
const QString kFrontText = QStringLiteral("text");
const QString kFrontDump = QStringLiteral("dump");

// How the characters that stand for bytes look: red-brown on a light ground, readable on the
// dump's dark colours.
QTextCharFormat escapeFormat() {
    QTextCharFormat f;
    f.setForeground(QColor(150, 40, 20));
    f.setBackground(QColor(255, 228, 200));
    // The property, not the colours, is what marks a run as bytes: editedPieces reads it back when
    // the text is applied.
    f.setProperty(TextPanel::kEscapeProperty, true);
    return f;
}

// The bytes a text is made of at most: kShownBytes, fewer when a first piece shows they make
// so many runs (bytes that are no text, among text) that the whole would pass about kShownRuns.
// Decoding and laying out cost by the run, and random bytes make a run of every few.
std::size_t bytesToDecode(std::span<const std::uint8_t> bytes, text::Encoding encoding) {
    constexpr std::size_t kProbe = std::size_t(64) << 10;
    std::size_t limit = std::min(bytes.size(), TextPanel::kShownBytes);
    if (limit <= kProbe) return limit;
    const std::size_t probeRuns = text::DecodeText(bytes.first(kProbe), encoding).runs.size();
    // Scales the probe's runs up to the whole limit. With a limit of 1 MiB (16 probes) and 5000
    // runs in the probe, about 80000 runs are expected; if kShownRuns were 20000, the limit would
    // drop to 64 KiB * 20000 / 5000 = 256 KiB. The division is reached only when probeRuns is
    // above zero. This is an estimate, so fill still cuts at the exact run count.
    if (probeRuns * (limit / kProbe) > TextPanel::kShownRuns)
        limit = std::max(kProbe, kProbe * TextPanel::kShownRuns / probeRuns);
    return limit;
}

}  // namespace

TextPanel::TextPanel(PackageSession& session, WindowMemory& memory, QTabWidget* views)
    : m_session(session), m_memory(memory), m_views(views) {
    setObjectName(QStringLiteral("TextView"));
    m_encodingLabel = new QLabel;
    EncodingBox = named(new QComboBox, "EncodingBox");
    // The item's data is the encoding's name, which encoding() and the remembered setting look up,
    // so the shown label can differ from it. The box is filled before its signal is connected, so
    // adding the first item does not overwrite the remembered choice.
    for (const auto& [shown, encoding] :
         {std::pair{"GBK", text::Encoding::Gbk}, std::pair{"UTF-8", text::Encoding::Utf8},
          std::pair{"Latin-1", text::Encoding::Latin1}})
        EncodingBox->addItem(QString::fromLatin1(shown),
                             QString::fromLatin1(text::EncodingName(encoding)));
    EditButton = named(new QPushButton, "EditButton");
    EditButton->setCheckable(true);
    EditButton->setEnabled(false);
    ApplyButton = named(new QPushButton, "ApplyButton");
    ApplyButton->setEnabled(false);
    NoticeLabel = named(new QLabel, "NoticeLabel");
    TextEdit = named(new QPlainTextEdit, "TextEdit");
    TextEdit->setReadOnly(true);
    // A file dropped on the text opens as a package, as anywhere else on the window.
    TextEdit->setAcceptDrops(false);
    TextEdit->viewport()->setAcceptDrops(false);
    // The dump's face and colours (the window has painted the dump by now), and the labels
    // white on the panel's ground as the label above them.
    QWidget* dump = views->widget(0);
    // The dump must already be tab 0 when the panel is built; showDump and retranslate count on
    // that index too.
    TextEdit->setFont(dump->font());
    TextEdit->setPalette(dump->palette());
    for (QLabel* label : {m_encodingLabel, NoticeLabel}) {
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
    }

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_encodingLabel);
    bar->addWidget(EncodingBox);
    bar->addWidget(EditButton);
    bar->addWidget(ApplyButton);
    bar->addWidget(NoticeLabel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(TextEdit, 1);
    views->addTab(this, QString());
    retranslate();

    connect(views, &QTabWidget::currentChanged, this, [this] {
        m_memory.remember(kFrontKey, inFront() ? kFrontText : kFrontDump);
        // Decoding put off while the dump was in front is done here.
        if (inFront() && m_stale) fill();
    });
    m_memory.keepValue(kFrontKey, [this](const QVariant& front) {
        if (front.toString() == kFrontText) showText();
    });
    connect(EncodingBox, &QComboBox::currentIndexChanged, this, [this] {
        m_memory.remember(kEncodingKey, EncodingBox->currentData());
        m_stale = true;
        if (inFront()) fill();
    });
    m_memory.keepValue(kEncodingKey, [this](const QVariant& name) {
        // A remembered name that is not in the box leaves the current choice as it is.
        if (const int at = EncodingBox->findData(name.toString()); at >= 0)
            EncodingBox->setCurrentIndex(at);
    });
    connect(EditButton, &QPushButton::toggled, this, &TextPanel::EditButtonToggled);
    connect(ApplyButton, &QPushButton::clicked, this, &TextPanel::ApplyButtonClick);
    // Text typed next to a "\xNN" is typed text, not part of the escape.
    connect(TextEdit, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // With a selection, setCurrentCharFormat would reformat the selected text itself and strip
        // the escape mark from it, so bytes would turn into ordinary characters.
        if (m_editing && !TextEdit->textCursor().hasSelection() &&
            TextEdit->currentCharFormat().hasProperty(kEscapeProperty))
            TextEdit->setCurrentCharFormat(QTextCharFormat());
    });
}

void TextPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void TextPanel::retranslate() {
    m_views->setTabText(0, tr("十六进制"));
    m_views->setTabText(m_views->indexOf(this), tr("文本"));
    m_encodingLabel->setText(tr("编码:"));
    EditButton->setText(tr("编辑"));
    ApplyButton->setText(tr("应用"));
    // The notice is built from translated pieces, so it is made again rather than set once.
    showNotice();
}

bool TextPanel::inFront() const {
    return m_views->currentWidget() == this;
}

void TextPanel::showDump() {
    m_views->setCurrentIndex(0);
}

void TextPanel::showText() {
    m_views->setCurrentWidget(this);
}

text::Encoding TextPanel::encoding() const {
    return text::EncodingNamed(EncodingBox->currentData().toString().toStdString())
        .value_or(text::Encoding::Gbk);
}

void TextPanel::showContent(std::size_t row, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                            Held held) {
    // Cleared before startEditing(false), which would otherwise decode the previous entry's bytes
    // again only for them to be replaced below.
    TextEdit->document()->setModified(false);  // the text is made again
    startEditing(false);
    m_row = row;
    m_bytes = std::move(bytes);
    m_held = held;
    m_stale = true;
    if (inFront())
        fill();
    else if (!TextEdit->document()->isEmpty())
        TextEdit->clear();  // the last entry's text goes now, not when the view is next shown
    // Behind the dump the text is still stale, so this disables the button until fill enables it.
    EditButton->setEnabled(editable());
}

void TextPanel::clear() {
    TextEdit->document()->setModified(false);
    startEditing(false);
    m_row.reset();
    m_bytes.reset();
    m_held = Held::Whole;
    // With no bytes there is nothing to decode, so bringing the tab to the front must not start a
    // fill.
    m_stale = false;
    m_invalidBytes = 0;
    m_shownBytes = 0;
    TextEdit->clear();
    EditButton->setEnabled(false);
    showNotice();
}

// Applying replaces the entry's whole content, so the text must stand for all of it: if 2 of 3
// million bytes were shown, the last million would be lost. An empty entry counts as fully shown,
// 0 of 0 bytes.
bool TextPanel::editable() const {
    return m_row && m_bytes && m_held == Held::Whole && !m_stale && m_shownBytes == m_bytes->size();
}

void TextPanel::fill() {
    m_stale = false;
    // Undo is off while the text is loaded, so the first undo in the editor cannot take the loaded
    // text away.
    TextEdit->setUndoRedoEnabled(false);
    TextEdit->clear();
    m_invalidBytes = 0;
    m_shownBytes = 0;
    if (m_bytes) {
        const std::span<const std::uint8_t> bytes(*m_bytes);
        m_shownBytes = bytesToDecode(bytes, encoding());
        text::DecodedText decoded = text::DecodeText(bytes.first(m_shownBytes), encoding());
        if (decoded.runs.size() > kShownRuns) {
            // The offset of the first run left out is the number of bytes the kept runs cover, and
            // must be read before the resize drops that run. If that run starts at byte 40, bytes
            // 0 to 39 are shown, and editable() then refuses the entry.
            m_shownBytes = decoded.runs[kShownRuns].offset;
            decoded.runs.resize(kShownRuns);
        }
        m_lineBreak = decoded.lineBreak;
        m_invalidBytes = decoded.invalidBytes;
        const QTextCharFormat plain, escape = escapeFormat();
        QTextCursor cursor(TextEdit->document());
        // One edit block around the inserts lets the document be laid out once instead of after
        // every run.
        cursor.beginEditBlock();
        for (const text::TextRun& run : decoded.runs)
            cursor.insertText(QString::fromStdString(run.utf8),
                              run.kind == text::TextRun::Kind::Text ? plain : escape);
        cursor.endEditBlock();
        TextEdit->moveCursor(QTextCursor::Start);
    }
    TextEdit->setUndoRedoEnabled(true);
    // The inserts above set the modified flag; from here on it means that the person changed
    // something.
    TextEdit->document()->setModified(false);
    EditButton->setEnabled(editable());
    showNotice();
}

// While the text is stale, the byte counts still belong to the text decoded before, so the notes
// that use them are held back.
void TextPanel::showNotice() {
    QStringList notes;
    if (m_bytes && !m_stale && m_shownBytes < m_bytes->size())
        notes << (m_held == Held::Cut ? tr("文本视图只显示前 %1 字节, 共至少 %2 字节")
                                      : tr("文本视图只显示前 %1 字节, 共 %2 字节"))
                     .arg(qulonglong(m_shownBytes))
                     .arg(qulonglong(m_bytes->size()));
    if (m_bytes && m_held == Held::Compressed) notes << tr("GZip 压缩的数据: 解压缩后才能编辑");
    if (m_bytes && m_held == Held::Failed) notes << tr("解压缩失败, 显示的是存储的字节: 不能编辑");
    if (m_bytes && m_held == Held::PastEnd) notes << tr("文件在这个条目中间结束: 不能编辑");
    if (m_bytes && !m_stale && m_invalidBytes > 0)
        notes << tr("%1 个字节无法用 %2 解码").arg(m_invalidBytes).arg(EncodingBox->currentText());
    NoticeLabel->setText(notes.join(QStringLiteral("; ")));
}

void TextPanel::startEditing(bool on) {
    // The text typed so far goes when editing stops: the bytes' text comes back.
    const bool dropTyped = !on && TextEdit->document()->isModified();
    m_editing = on;
    {
        // Without the blocker, setChecked would emit toggled and enter EditButtonToggled, which
        // calls back into this method.
        const QSignalBlocker quiet(EditButton);
        EditButton->setChecked(on);
    }
    TextEdit->setReadOnly(!on);
    ApplyButton->setEnabled(on);
    // Another encoding would decode the bytes again over the typed text, so the choice is locked
    // while editing.
    EncodingBox->setEnabled(!on);
    if (dropTyped) fill();
    if (on) TextEdit->setFocus();
}

void TextPanel::EditButtonToggled(bool on) {
    // The button has already flipped when this runs, so a refusal has to uncheck it again. On the
    // way out, settle puts the button back itself when the person keeps editing.
    if (on && !editable()) return startEditing(false);
    if (!on && !settle()) return;
    startEditing(on);
}

bool TextPanel::edited() const {
    return m_editing && TextEdit->document()->isModified();
}

std::optional<std::size_t> TextPanel::editedRow() const {
    return edited() ? m_row : std::nullopt;
}

// Returns true when no typed text stands in the way, because there was none or it was discarded.
// With no m_answers to ask, the answer counts as cancel and the typed text stays.
bool TextPanel::settle() {
    if (!edited()) return true;
    const QMessageBox::StandardButton answer =
        m_answers
            ? m_answers->choose(
                  window(), ApplicationTitle(),
                  tr("%1 的文本修改还没有应用.\n放弃这些修改吗?").arg(m_session.rowName(*m_row)),
                  {{QMessageBox::Discard, tr("放弃修改")}, {QMessageBox::Cancel, tr("继续编辑")}},
                  QMessageBox::Cancel)
            : QMessageBox::Cancel;
    if (answer != QMessageBox::Discard) {
        showText();
        // The click that led here may have unchecked the Edit button; this checks it again and
        // leaves the typed text untouched.
        startEditing(true);
        return false;
    }
    startEditing(false);
    return true;
}

// Joins neighbouring fragments of the same kind into one piece. A block's text does not hold its
// line break, so one is added between blocks as ordinary text: a line "ab" followed by an escape,
// then a line "c", gives the text "ab", the escape, and the text "\nc".
std::vector<text::EditedPiece> TextPanel::editedPieces(const QTextDocument& document) {
    std::vector<text::EditedPiece> pieces;
    const auto add = [&](bool escapes, QString typed) {
        typed.replace(QChar::LineSeparator, QLatin1Char('\n'));
        if (pieces.empty() || pieces.back().escapes != escapes) pieces.push_back({escapes, {}});
        pieces.back().utf8 += typed.toStdString();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) add(false, QStringLiteral("\n"));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().charFormat().boolProperty(kEscapeProperty), it.fragment().text());
    }
    return pieces;
}

void TextPanel::ApplyButtonClick() {
    if (!m_editing || !editable()) return;
    const std::vector<text::EditedPiece> pieces = editedPieces(*TextEdit->document());
    // The whole text is encoded before anything changes, so a character that does not fit leaves
    // both the plan and the typed text as they were.
    text::EncodedText encoded = text::EncodeText(pieces, encoding(), m_lineBreak);
    PackageSession::Outcome outcome;
    if (const std::optional<text::Unencodable> bad = encoded.failure) {
        selectCharacter(bad->line, bad->column);
        // The code point is padded to four digits and never shortened: 0x3B1 is shown as U+03B1,
        // 0x1F600 as U+1F600.
        outcome.problem =
            tr("无法用 %1 编码写入字符 \"%2\" (U+%3), 第 %4 行第 %5 列: 没有应用任何修改")
                .arg(EncodingBox->currentText(), QString::fromUcs4(&bad->character, 1),
                     QString::number(quint32(bad->character), 16)
                         .toUpper()
                         .rightJustified(4, QLatin1Char('0')))
                .arg(bad->line)
                .arg(bad->column);
    } else if (encoded.bytes == *m_bytes) {
        startEditing(false);
        outcome.note = tr("文本没有改变, 没有应用任何修改");
    } else {
        // The plan's change shows the entry again, with its new bytes.
        TextEdit->document()->setModified(false);
        startEditing(false);
        outcome = m_session.replaceText(*m_row, std::move(encoded.bytes));
        // The typed text is still in the editor when the session refuses the change, so the old
        // bytes are decoded again.
        if (!outcome.planChanged) fill();
    }
    emit changed(outcome);
}

void TextPanel::selectCharacter(std::size_t line, std::size_t column) {
    // Lines and columns count from 1, blocks from 0.
    const QTextBlock block = TextEdit->document()->findBlockByNumber(int(line) - 1);
    if (!block.isValid()) return;
    const QString text = block.text();
    const auto next = [&](int at) {
        return at + (at + 1 < text.size() && text[at].isHighSurrogate() ? 2 : 1);
    };
    // Columns count whole characters, while the cursor counts UTF-16 units, in which a character
    // above U+FFFF takes two. In "a", such a character, "b", column 3 moves from 0 to 1 to 3 and
    // selects units 3 to 4. A column past the end puts the cursor at the line's end with nothing
    // selected.
    int at = 0;
    for (std::size_t c = 1; c < column && at < text.size(); ++c)
        at = next(at);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    if (at < text.size()) cursor.setPosition(block.position() + next(at), QTextCursor::KeepAnchor);
    TextEdit->setTextCursor(cursor);
    TextEdit->setFocus();
}

/*
 * Shows bytes as a scrollable hex dump whose lines are built from the data whenever they are
 * painted or copied, so no dump text is stored. The selection is a pair of line indices, anchor
 * and cursor, with -1 for none; a marked byte range is kept apart from it and stays when the
 * selection moves. Setting or clearing the data resets both, then recomputes the scroll ranges,
 * which also follow the font and the viewport's size. Mouse and key handlers turn a position into
 * a line, move the cursor and ask for a repaint.
 */
#include "hexmemo.h"

#include "hexdump/hexdump.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace hd = pakscope::hexdump;

namespace {
// Pixels left free on both sides of a line; painting and the horizontal scroll range both count on
// it.
constexpr int kMargin = 4;
// Found bytes: a yellow that black text reads well on, whether the line is selected or not.
const QColor kMarkColour(255, 214, 0);
}  // namespace

HexMemo::HexMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    updateShownChars();
    updateScrollBars();
}

// Fills the table that painting looks bytes up in. It depends on the font, so a font change must
// rebuild it.
void HexMemo::updateShownChars() {
    // Bytes from 128 on are Latin-1 characters; those that are controls (0x80-0x9F), format
    // marks or missing from the font would draw as empty boxes, so they are drawn as '.'.
    const QFontMetrics metrics(font());
    for (int b = 0; b < 256; ++b) {
        const QChar c{char16_t(b)};
        m_shownChars[std::size_t(b)] = c.isPrint() && metrics.inFont(c) ? c : QChar(u'.');
    }
}

void HexMemo::clear() {
    m_data.reset();
    m_anchor = m_cursor = -1;
    m_markCount = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

// The data must be in place before updateScrollBars, which takes the vertical range from
// lineCount. A mark count of 0 is enough to switch the old mark off.
void HexMemo::setData(std::shared_ptr<const Bytes> data, std::uint32_t start) {
    m_data = std::move(data);
    m_start = start;
    m_anchor = m_cursor = -1;
    m_markCount = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

// Missing data counts as 0 lines. The methods that dereference m_data rely on this: their line
// checks and loops keep them from reaching it when there is none.
qsizetype HexMemo::lineCount() const {
    return m_data ? qsizetype(hd::LineCount(m_data->size())) : 0;
}

QString HexMemo::lineText(qsizetype i) const {
    if (i < 0 || i >= lineCount()) return {};
    char line[hd::kMaxLineChars];
    const std::size_t n = hd::BuildLineAt(*m_data, m_start, std::size_t(i), line);
    return QString::fromLatin1(line, qsizetype(n));
}

// Replaces characters only from the character column on. The text came from Latin-1, so each code
// is below 256 and fits the table. Copying uses lineText instead and keeps the bytes' own
// characters.
QString HexMemo::shownLineText(qsizetype i) const {
    QString line = lineText(i);
    for (qsizetype c = qsizetype(hd::kHexColumns); c < line.size(); ++c)
        line[c] = m_shownChars[std::size_t(line[c].unicode())];
    return line;
}

// Both ends count, in either order: anchor 5 and cursor 3 give 3 lines.
qsizetype HexMemo::selectedLineCount() const {
    return m_anchor < 0 ? 0 : std::abs(m_cursor - m_anchor) + 1;
}

// Takes whole lines only and stops before the one that would pass mostChars. Full lines take 78
// characters with their newline, so a bound of 200 gives two lines, 156 characters.
QString HexMemo::selectedText(qsizetype mostChars) const {
    if (m_anchor < 0) return {};
    const qsizetype first = std::min(m_anchor, m_cursor), last = std::max(m_anchor, m_cursor);
    // Room for the longest lines, never more than the bound.
    const qsizetype room =
        std::min((last - first + 1) * qsizetype(hd::kMaxLineChars + 1), mostChars);
    QString text;
    text.reserve(room);
    for (qsizetype i = first; i <= last; ++i) {
        const QString line = lineText(i);
        if (text.size() + line.size() + 1 > mostChars) break;
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

// The ends may come in either order and are clamped to the dump. The empty case must leave first,
// because the clamp would otherwise get an upper bound of -1.
void HexMemo::selectLines(qsizetype first, qsizetype last) {
    if (lineCount() == 0) return;
    m_anchor = std::clamp<qsizetype>(first, 0, lineCount() - 1);
    m_cursor = std::clamp<qsizetype>(last, 0, lineCount() - 1);
    viewport()->update();
}

void HexMemo::markBytes(std::uint64_t offset, std::uint64_t count) {
    const std::uint64_t size = m_data ? m_data->size() : 0;
    if (offset >= size || count == 0) return;
    m_markFirst = offset;
    // Comparing with size - offset avoids the sum offset + count, which could wrap for a huge
    // count.
    m_markCount = std::min(count, size - offset);
    const auto first = qsizetype(offset / hd::kBytesPerLine);
    const auto last = qsizetype((offset + m_markCount - 1) / hd::kBytesPerLine);
    m_anchor = first;
    m_cursor = last;
    // Puts the first marked line about half a page down, so the lines before it are seen too; the
    // scroll bar limits the value near the end.
    verticalScrollBar()->setValue(int(std::max<qsizetype>(0, first - pageLines() / 2)));
    viewport()->update();
}

void HexMemo::selectAll() {
    selectLines(0, lineCount() - 1);
}

void HexMemo::copy() {
    const qsizetype selected = selectedLineCount();
    qsizetype copied = 0;
    {
        const QString text = selectedText();
        if (text.isEmpty()) return;
        // Each copied line ends in one newline, so counting them tells how many lines fitted
        // within selectedText's bound. Fewer than selected is reported through copyCut.
        copied = text.count(QLatin1Char('\n'));
        QApplication::clipboard()->setText(text);
    }
    if (copied < selected) emit copyCut(copied, selected);
}

qsizetype HexMemo::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

// At least 1, because pageLines, paintEvent and lineAt divide by it.
int HexMemo::lineHeight() const {
    return std::max(1, fontMetrics().height());
}
int HexMemo::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}
int HexMemo::pageLines() const {
    return std::max(1, viewport()->height() / lineHeight());
}

void HexMemo::updateScrollBars() {
    const qsizetype lines = lineCount();
    const int page = pageLines();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // The last position shows the final full page: 100 lines with 30 to a page give a range of 0
    // to 70.
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, lines - page)));
    // The width is that of the longest line, 77 cells, whatever the data holds, so the horizontal
    // range does not change with the content.
    const int width = 2 * kMargin + int(hd::kMaxLineChars) * charWidth();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void HexMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void HexMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // The byte table and the scroll ranges both come from font metrics, so both are redone here.
    if (event->type() == QEvent::FontChange) {
        updateShownChars();
        updateScrollBars();
    }
}

void HexMemo::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.setFont(font());
    const int lh = lineHeight(), cw = charWidth(), ascent = fontMetrics().ascent();
    const int x0 = kMargin - horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    // The division drops a line cut off at the bottom edge; the 2 extra lines cover it, and
    // lineCount bounds the whole.
    const qsizetype last = std::min(lineCount(), first + viewport()->height() / lh + 2);
    // Without a selection the range runs from -1 to -2, which is empty, so the test in the loop
    // needs no special case.
    const qsizetype selFirst = m_anchor < 0 ? -1 : std::min(m_anchor, m_cursor);
    const qsizetype selLast = m_anchor < 0 ? -2 : std::max(m_anchor, m_cursor);
    char line[hd::kMaxLineChars];
    for (qsizetype i = first; i < last; ++i) {
        const int y = int(i - first) * lh;
        const bool selected = i >= selFirst && i <= selLast;
        if (selected)
            p.fillRect(QRect(0, y, viewport()->width(), lh), pal.color(QPalette::Highlight));
        p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const std::size_t n = hd::BuildLineAt(*m_data, m_start, std::size_t(i), line);
        // The address and hex columns are plain ASCII; each shown byte gets its own cell, so
        // glyphs of any width (bytes from 128 on) keep the columns aligned.
        p.drawText(x0, y + ascent, QString::fromLatin1(line, qsizetype(hd::kHexColumns)));
        for (std::size_t c = hd::kHexColumns; c < n; ++c) {
            if (line[c] == ' ') continue;
            p.drawText(x0 + int(c) * cw, y + ascent, QString(m_shownChars[uchar(line[c])]));
        }
        // Comes after the line's own text because it fills the marked cells and draws their
        // characters again on top.
        paintMark(p, i, y, line, n);
    }
}

void HexMemo::paintMark(QPainter& p, qsizetype i, int y, const char* line, std::size_t n) {
    const std::uint64_t lineFirst = std::uint64_t(i) * hd::kBytesPerLine;
    const std::uint64_t from = std::max(lineFirst, m_markFirst);
    // n - kHexColumns is the number of bytes on this line, which keeps the mark within a short
    // last line.
    const std::uint64_t to = std::min(lineFirst + (n - hd::kHexColumns), m_markFirst + m_markCount);
    if (m_markCount == 0 || from >= to) return;
    const int lh = lineHeight(), cw = charWidth(), ascent = fontMetrics().ascent();
    const int x0 = kMargin - horizontalScrollBar()->value();
    // Bytes sit at "$00000000 - " plus three columns each, and in the character column. The
    // hex columns are drawn as one string, so their cells are measured the same way.
    constexpr int kFirstHexColumn = 12;
    const QFontMetricsF metrics(font());
    const QString hexColumns = QString::fromLatin1(line, qsizetype(hd::kHexColumns));
    p.setPen(Qt::black);
    for (std::uint64_t b = from; b < to; ++b) {
        const int k = int(b - lineFirst);
        const int hex = kFirstHexColumn + 3 * k, chr = int(hd::kHexColumns) + k;
        const QString cell = hexColumns.mid(hex, 2);
        // Measures the text to the left instead of multiplying by charWidth, whose whole-pixel
        // rounding could add up to a visible shift. The character cells do use multiples of cw, as
        // paintEvent places them that way.
        const QRectF hexCell(x0 + metrics.horizontalAdvance(hexColumns.left(hex)), y,
                             metrics.horizontalAdvance(cell), lh);
        p.fillRect(hexCell, kMarkColour);
        p.fillRect(QRect(x0 + chr * cw, y, cw, lh), kMarkColour);
        p.drawText(QPointF(hexCell.left(), y + ascent), cell);
        p.drawText(x0 + chr * cw, y + ascent, QString(m_shownChars[uchar(line[chr])]));
    }
}

// Gives -1 only when there are no lines. A y outside the viewport, as in a drag, still gives a
// line, clamped to the dump.
qsizetype HexMemo::lineAt(int y) const {
    if (lineCount() == 0) return -1;
    return std::clamp<qsizetype>(firstVisibleLine() + y / lineHeight(), 0, lineCount() - 1);
}

void HexMemo::ensureVisible(qsizetype line) {
    if (line < firstVisibleLine())
        verticalScrollBar()->setValue(int(line));
    else if (line >= firstVisibleLine() + pageLines())
        verticalScrollBar()->setValue(int(line - pageLines() + 1));
}

void HexMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qsizetype line = lineAt(int(event->position().y()));
    if (line < 0) return;
    // A plain click moves both ends to the line; Shift keeps the anchor, so the selection
    // stretches from there.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0) m_anchor = line;
    m_cursor = line;
    viewport()->update();
}

void HexMemo::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) return;
    const int y = int(event->position().y());
    // Scrolling comes before lineAt, so the cursor lands on a line that has just come into view.
    // Each move event outside the viewport scrolls one step.
    if (y < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (y > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    m_cursor = lineAt(y);
    viewport()->update();
}

void HexMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    const qsizetype lines = lineCount();
    // With no selection yet, keys count from the top visible line, so Down selects the line below
    // it.
    qsizetype target = m_cursor < 0 ? firstVisibleLine() : m_cursor;
    switch (event->key()) {
    case Qt::Key_Up:
        target -= 1;
        break;
    case Qt::Key_Down:
        target += 1;
        break;
    case Qt::Key_PageUp:
        target -= pageLines();
        break;
    case Qt::Key_PageDown:
        target += pageLines();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = lines - 1;
        break;
    // Left and Right only scroll and return at once, leaving the selection alone.
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Must precede the clamp, whose upper bound would be -1 for an empty dump.
    if (lines == 0) return;
    target = std::clamp<qsizetype>(target, 0, lines - 1);
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0) m_anchor = target;
    m_cursor = target;
    ensureVisible(target);
    viewport()->update();
}

// The menu lives only during this call. Copy is disabled without a selection; Select All needs no
// such check, since selectLines ignores an empty dump.
void HexMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &HexMemo::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(m_anchor >= 0);
    menu.addAction(tr("Select &All"), this, &HexMemo::selectAll)
        ->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

#pragma once
// The dump view: shows the hex dump lines of a byte run, building each line only when it is
// drawn, so memory and time do not grow with the size of the entry. Lines can be selected
// with the mouse or keyboard and copied as text.

#include <QAbstractScrollArea>

class QPainter;

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class HexMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit HexMemo(QWidget* parent = nullptr);

    void clear();
    // Shows the dump of the bytes, first address `start`.
    void setData(std::shared_ptr<const Bytes> data, std::uint32_t start = 0);

    [[nodiscard]] qsizetype lineCount() const;
    // Line i as shown: bytes from 128 on appear as the Latin-1 character of the same value.
    [[nodiscard]] QString lineText(qsizetype i) const;
    // Line i as drawn: a byte the font cannot show (0x80-0x9F among them) appears as '.'.
    [[nodiscard]] QString shownLineText(qsizetype i) const;
    // Dump text a copy takes at most: 16 Mi characters, in whole lines. A copy of more lines
    // than that (Select All on a large entry) is cut, and says so by copyCut.
    static constexpr qsizetype kMostCopiedChars = qsizetype(16) << 20;
    // The selected lines, each with its line break; at most `mostChars` characters of them (the
    // whole lines that fit).
    [[nodiscard]] QString selectedText(qsizetype mostChars = kMostCopiedChars) const;
    // How many lines are selected (0 when none).
    [[nodiscard]] qsizetype selectedLineCount() const;
    void selectLines(qsizetype first, qsizetype last);
    // Marks `count` bytes from `offset` (a found string) in both byte columns, selects their
    // lines and scrolls them into the middle of the view. Cleared by new data.
    void markBytes(std::uint64_t offset, std::uint64_t count);
    // The marked bytes as {offset, count}; count 0 when none are.
    [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> markedBytes() const {
        return {m_markFirst, m_markCount};
    }
    void selectAll();
    // Puts the selected lines on the clipboard, cut at kMostCopiedChars. The text is built for
    // the clipboard alone and let go at once, so nothing of it stays here.
    void copy();
    [[nodiscard]] qsizetype firstVisibleLine() const;

signals:
    // A copy was cut at kMostCopiedChars: `copied` of the `selected` lines went to the clipboard.
    void copyCut(qsizetype copied, qsizetype selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateScrollBars();
    qsizetype lineAt(int y) const;
    int lineHeight() const;
    int charWidth() const;
    int pageLines() const;
    void ensureVisible(qsizetype line);
    void updateShownChars();
    void paintMark(QPainter& p, qsizetype i, int y, const char* line, std::size_t n);

    std::shared_ptr<const Bytes> m_data;
    std::uint32_t m_start = 0;
    qsizetype m_anchor = -1;  // selection: lines from m_anchor to m_cursor, both included
    qsizetype m_cursor = -1;
    std::uint64_t m_markFirst = 0;  // marked bytes, see markBytes
    std::uint64_t m_markCount = 0;
    std::array<QChar, 256> m_shownChars{};  // how each byte of the character column is drawn
};

// Shows the dump of data (first address 0) in the memo; the memo is not cleared first.
inline void HexDumpToMemo(HexMemo* memo, std::shared_ptr<const std::vector<std::uint8_t>> data) {
    memo->setData(std::move(data), 0);
}

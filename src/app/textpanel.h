#pragma once
// The text view: the tab beside the dump that shows the entry's bytes as text, in the encoding
// chosen above it (GBK, UTF-8 or Latin-1). Control bytes and bytes that do not decode stand as
// "\xNN" in a colour of their own; CR LF, LF and CR all end a line. With "编辑" the text can be
// typed in, and "应用" writes it back: the typed text in the encoding, each "\xNN" shown for a
// byte as that byte, each line ended by the entry's own line break; the new bytes replace the
// entry's content as one step of the edit plan. The text is made while the view is in front
// only, of at most kShownBytes and kShownRuns; editing is offered only when the text stands for
// all of the entry's content (nothing left out, not gzip data left compressed).

#include "packagesession.h"

#include "text/textcodec.h"

#include <QTextFormat>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextDocument;
class UserAnswers;
class WindowMemory;

class TextPanel : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `views` as the tab after the dump (its first tab); which of the two is in
    // front, and the encoding, are kept in `memory`. The text takes the dump's face and colours.
    TextPanel(PackageSession& session, WindowMemory& memory, QTabWidget* views);

    QComboBox* EncodingBox = nullptr;    // GBK, UTF-8, Latin-1
    QPushButton* EditButton = nullptr;   // checked: the text can be typed in
    QPushButton* ApplyButton = nullptr;  // the text typed into the entry
    QLabel* NoticeLabel = nullptr;       // what the view leaves out, why it cannot be edited
    QPlainTextEdit* TextEdit = nullptr;  // the text, read-only unless editing

    // Bytes made into text at most, and runs of text or of bytes that are no text: a text box
    // slows down long before the dump does, by the run more than by the byte.
    static constexpr std::size_t kShownBytes = std::size_t(4) << 20;
    static constexpr std::size_t kShownRuns = 100'000;
    // Set on the characters of the document that stand for bytes ("\xNN").
    static constexpr int kEscapeProperty = QTextFormat::UserProperty + 1;

    // How much of the entry's content the bytes are.
    enum class Held {
        Whole,       // all of it
        Compressed,  // gzip data shown as stored
        Failed,      // gzip data that did not decompress, shown as stored
        PastEnd,     // the file ends inside the entry
        Cut,         // the first bytes only (the dump's own bound)
    };
    // Shows the bytes of the plan row.
    void showContent(std::size_t row, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                     Held held);
    // Nothing shown, not editing.
    void clear();

    [[nodiscard]] bool inFront() const;
    void showDump();  // brings the dump to the front
    void showText();  // brings the text view to the front
    [[nodiscard]] pakscope::text::Encoding encoding() const;

    // Text typed and not yet applied.
    [[nodiscard]] bool edited() const;
    // The plan row whose text is being edited.
    [[nodiscard]] std::optional<std::size_t> editedRow() const;
    // Asks whether text typed and not yet applied is to be dropped: true when there is none or
    // it was dropped, false when the user goes on editing (the text view comes to the front).
    [[nodiscard]] bool settle();
    void setAnswers(std::shared_ptr<UserAnswers> answers) { m_answers = std::move(answers); }

signals:
    // What Apply did: a change of the plan, a note, or the problem that kept it from changing.
    void changed(const PackageSession::Outcome& outcome);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fill();
    void showNotice();
    [[nodiscard]] bool editable() const;
    void startEditing(bool on);
    void EditButtonToggled(bool on);
    void ApplyButtonClick();
    void selectCharacter(std::size_t line, std::size_t column);
    [[nodiscard]] static std::vector<pakscope::text::EditedPiece>
    editedPieces(const QTextDocument& document);

    PackageSession& m_session;
    WindowMemory& m_memory;
    QTabWidget* m_views;
    QLabel* m_encodingLabel = nullptr;
    std::shared_ptr<UserAnswers> m_answers;

    std::optional<std::size_t> m_row;                          // the plan row shown
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;  // its bytes, as the dump has them
    Held m_held = Held::Whole;
    bool m_stale = false;          // the text is not yet made from the bytes shown
    std::size_t m_shownBytes = 0;  // the bytes the text stands for
    bool m_editing = false;        // the Edit button is down
    // Of the text made last.
    pakscope::text::LineBreak m_lineBreak = pakscope::text::LineBreak::Lf;
    std::size_t m_invalidBytes = 0;
};

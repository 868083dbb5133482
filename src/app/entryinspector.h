#pragma once
// The entry on screen in the main window: what the label above the dump says of it (Label1),
// its bytes in the dump view (Memo1) and as text in the text view beside it (TextPanel), its
// picture in the picture panel (Panel3), and whether the "gzip extract !" button (Button1) may
// decompress it.

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DumpPanel;
class HexMemo;
class PackageSession;
class PicturePanel;
class QLabel;
class QPushButton;
class TextPanel;
class UserAnswers;
class WindowMemory;

class EntryInspector {
    Q_DECLARE_TR_FUNCTIONS(TXMRP)
public:
    // The controls of the lower panel; the text view is made here, as the tab beside the dump.
    EntryInspector(PackageSession& session, WindowMemory& memory, const DumpPanel& lower,
                   PicturePanel* picture);

    // Shows the plan row's entry: its name only, or with `dump` its bytes too, decompressed
    // when `decompress` and the entry is gzip data (anything else, and data that fails to
    // decompress, is shown as stored; the label says which).
    void inspect(std::size_t row, bool dump, bool decompress);
    // Nothing of the entry shown stays: label, dump, picture and the kept copy for redrawing
    // all go, and the test picture returns.
    void clear();
    // The label again, in the application's language now.
    void retranslate();

    [[nodiscard]] std::optional<std::size_t> shownRow() const { return m_shownRow; }
    // The bytes on screen are the decompressed stream.
    [[nodiscard]] bool shownDecompressed() const { return m_shownDecompressed; }
    // A pixel picked in the picture window: its line in the dump, when the dump shows it (the
    // dump comes to the front).
    void showPixelInDump(std::uint64_t offset);
    // Shows the plan row's entry as a search reads it (its dump, gzip data decompressed) with
    // `length` bytes from `offset` marked in the dump.
    void showFoundBytes(std::size_t row, std::uint64_t offset, std::uint64_t length);
    // Brings the dump to the front of the views, for what shows the entry's bytes in it.
    void showDumpInFront();

    [[nodiscard]] TextPanel* textView() const { return m_text; }
    void setAnswers(std::shared_ptr<UserAnswers> answers);
    // The text view holds text typed for the row and not yet applied, and nothing asks for the
    // row other than it is shown: showing it again would only drop the text.
    [[nodiscard]] bool keepsText(std::size_t row, bool forceDecompress) const;
    // Text typed and not yet applied: asks whether to drop it; false when the user goes on
    // editing.
    [[nodiscard]] bool settleText();
    [[nodiscard]] bool textEdited() const;

private:
    [[nodiscard]] QString label() const;
    void showLabel();

    const PackageSession& m_session;
    QLabel* m_label;
    HexMemo* m_dump;
    QPushButton* m_decompressButton;
    PicturePanel* m_picture;
    TextPanel* m_text;

    std::optional<std::size_t> m_shownRow;  // plan row whose bytes are on screen
    std::shared_ptr<const std::vector<std::uint8_t>> m_dumped;  // the bytes in the dump view
    bool m_shownDecompressed = false;
    // What the label says about the shown entry, kept so it can be told again in another
    // language.
    struct ShownFacts {
        bool dumped = false;  // the dump was made (Auto Hex Dump on)
        bool gzip = false;
        bool decompressed = false;
        bool cut = false;
        bool failed = false;
        std::size_t bytes = 0;              // the bytes on screen
        std::optional<std::uint64_t> held;  // the file ends inside the entry: what it holds
    };
    ShownFacts m_facts;
};

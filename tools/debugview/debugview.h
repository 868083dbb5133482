#pragma once
// TDebugSu: the debugging viewer. Publishes a window of class "TDebugSu" with caption
// "除錯視窗" and a child of class "TMemo" on the window link. Every text set on the memo is
// appended to a read-only, monospace history (newest at the bottom) and printed, after its
// "1 001" CR LF prefix, as one UTF-8 line on standard output, flushed at once. Texts arrive as
// GBK bytes and read as Chinese in both places. A posted End brings
// the newest line into view; Space, which would type into the memo, has nothing to do in a
// read-only history and is accepted as it is.
//
// The history takes new lines in batches, a few times a second: repainting it for every line
// would cost the viewer more than the sender spends on the line.

#include "debugchannel/windowserver.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QTimer;

namespace pakscope {

class TDebugSu : public QWidget {
    Q_OBJECT

public:
    // Receives each received text's stdout line, without a line end.
    using LineSink = std::function<void(std::string_view line)>;

    explicit TDebugSu(QWidget* parent = nullptr);

    // Makes the windows reachable in `folder` (empty: the private folder); false with the
    // reason in *error when it cannot.
    [[nodiscard]] bool Publish(std::string* error, const std::filesystem::path& folder = {});
    void SetLineSink(LineSink sink) { m_print = std::move(sink); }
    [[nodiscard]] winlink::WindowServer& server() { return *m_server; }
    [[nodiscard]] int receivedCount() const { return m_received; }
    // Puts the lines received so far into the history now.
    void ShowPendingLines();

    QPlainTextEdit* Memo1;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void takeText(std::uint32_t window, std::string_view text);
    void takeKey(std::uint32_t window, std::uint32_t message, std::uint32_t key);

    winlink::WindowServer* m_server;
    QTimer* m_refresh;
    QStringList m_pending;
    bool m_toEnd = false;
    std::uint32_t m_window = 0;
    std::uint32_t m_memo = 0;
    int m_received = 0;
    LineSink m_print;
};

}  // namespace pakscope

/*
 * Turns what arrives at the two link windows into printed lines and a scrolling history. A text
 * set on the memo is printed at once but only queued for the history; the first queued line starts
 * a single-shot timer, whose timeout appends the whole queue in one go. A posted End only sets a
 * flag that the same refresh acts on, so the view scrolls after the lines queued before it have
 * been added.
 */
#include "debugview.h"

#include "debugchannel/idebug.h"
#include "hexdump/ui/dumpfont.h"
#include "viewtext.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace pakscope {
namespace {

// Counted in text blocks, not received texts: a text with line breaks inside takes several. Beyond
// the limit the widget drops the oldest blocks.
constexpr int kHistoryLines = 100000;
constexpr int kRefreshMs = 50;

void printToStdout(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Standard output into a pipe or file is block-buffered, so without the flush a reader would
    // get the lines late.
    std::fflush(stdout);
}

}  // namespace

TDebugSu::TDebugSu(QWidget* parent)
    : QWidget(parent), Memo1(new QPlainTextEdit(this)), m_server(new winlink::WindowServer(this)),
      m_refresh(new QTimer(this)), m_print(printToStdout) {
    setObjectName(QStringLiteral("TDebugSu"));
    resize(640, 480);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMaximumBlockCount(kHistoryLines);
    Memo1->setFont(DumpFont());
    // takeText and takeKey start the timer only while it is idle. Restarting it for each line
    // would let a steady stream put the refresh off again and again.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &TDebugSu::ShowPendingLines);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);

    winlink::WindowTable& windows = m_server->windows();
    m_window = windows.CreateWindow(std::string(iDebug::kViewerClass),
                                    std::string(iDebug::kViewerCaption));
    m_memo = windows.CreateWindow(std::string(iDebug::kMemoClass), {}, m_window);
    windows.OnSetText([this](std::uint32_t w, std::string_view t) { takeText(w, t); });
    windows.OnKey([this](std::uint32_t w, std::uint32_t m, std::uint32_t k) { takeKey(w, m, k); });
    retranslateUi();
}

// The window's own caption follows the language; the caption on the window link stays
// iDebug::kViewerCaption, since senders find the viewer by it.
void TDebugSu::retranslateUi() {
    setWindowTitle(tr("除錯視窗"));
}

void TDebugSu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

bool TDebugSu::Publish(std::string* error, const std::filesystem::path& folder) {
    return m_server->Publish(error, folder);
}

void TDebugSu::takeText(std::uint32_t window, std::string_view text) {
    if (window == m_window) {
        setWindowTitle(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return;
    }
    if (window != m_memo) return;
    const std::string_view line = debugview::TextAfterPrefix(text);
    ++m_received;
    // SetLineSink may have set an empty function, and calling one would throw.
    if (m_print) m_print(debugview::StdoutLine(line));
    m_pending.append(debugview::ShownText(line));
    if (!m_refresh->isActive()) m_refresh->start();
}

void TDebugSu::ShowPendingLines() {
    m_refresh->stop();
    // After an End with no new lines the queue is empty, and appending an empty string would still
    // add a blank line.
    if (!m_pending.isEmpty()) Memo1->appendPlainText(m_pending.join(QLatin1Char('\n')));
    m_pending.clear();
    if (m_toEnd) {
        Memo1->moveCursor(QTextCursor::End);
        Memo1->ensureCursorVisible();
        m_toEnd = false;
    }
}

void TDebugSu::takeKey(std::uint32_t window, std::uint32_t message, std::uint32_t key) {
    if (window != m_memo || message != winlink::kWmKeyDown) return;
    if (key != winlink::kVkEnd) return;
    m_toEnd = true;
    if (!m_refresh->isActive()) m_refresh->start();
}

}  // namespace pakscope

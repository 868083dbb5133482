#include "signalquit.h"

#include "dialogs/progressrun.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes into: read end, write end. -1 while no SignalQuit exists.
int g_pipe[2] = {-1, -1};

constexpr int kSignals[] = {SIGINT, SIGTERM};

// How often the quit looks again while a progress dialog still winds its run down.
constexpr int kSettleMs = 10;

extern "C" void onQuitSignal(int sig) {
    const int saved = errno;
    const char number = char(sig);
    (void)!::write(g_pipe[1], &number, 1);
    errno = saved;
}

}  // namespace

SignalQuit::SignalQuit() {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;  // without the pipe the signals keep their default action
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalQuit::arrived);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kSignals)
        sigaction(sig, &action, nullptr);
}

SignalQuit::~SignalQuit() {
    if (g_pipe[0] < 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int sig : kSignals)
        sigaction(sig, &action, nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalQuit::arrived() {
    char numbers[16];
    const ssize_t got = ::read(g_pipe[0], numbers, sizeof numbers);
    if (got <= 0) return;
    // A second signal while the first is being answered: the person insists, so the default
    // action ends the program now.
    if (m_signal != 0 || got > 1) {
        const int sig = numbers[got - 1];
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    m_signal = numbers[0];
    CancelEveryProgress();
    QTimer::singleShot(0, this, &SignalQuit::quitWhenSettled);
}

void SignalQuit::quitWhenSettled() {
    // A run under a progress dialog is cancelled, and takes away what it made, before its
    // dialog's loop returns; quitting before would leave that loop spinning.
    if (ProgressUnderWay()) {
        QTimer::singleShot(kSettleMs, this, &SignalQuit::quitWhenSettled);
        return;
    }
    // A question open in its own loop is answered "cancel" first, for the same reason.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        QTimer::singleShot(0, this, &SignalQuit::quitWhenSettled);
        return;
    }
    QCoreApplication::exit(128 + m_signal);
}

void SignalQuit::endBySignal() const {
    if (m_signal == 0) return;
    std::signal(m_signal, SIG_DFL);
    std::raise(m_signal);
}

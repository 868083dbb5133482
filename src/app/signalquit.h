#pragma once
// SIGINT and SIGTERM in the windows, as pakscope-cli answers them: the work under way stops and
// takes away what it made (a save in progress is cancelled, so the package stays as it was and
// nothing stands beside it), then the program ends by the signal. A second signal before that
// ends it at once. The handler only writes the
// signal's number into a pipe; the windows' thread reads it through a socket notifier, so
// everything else happens in ordinary event handling.

#include <QObject>

class QSocketNotifier;

class SignalQuit : public QObject {
public:
    // Installs the handlers (one object at a time in a process).
    SignalQuit();
    ~SignalQuit() override;
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

    // The signal that arrived; 0 when none.
    [[nodiscard]] int signal() const { return m_signal; }
    // Once the windows are gone: ends the process by the signal that arrived (its default
    // action), so the caller sees the usual status. Returns when none arrived.
    void endBySignal() const;

private:
    // On the windows' thread: a signal came.
    void arrived();
    // Quits once no progress dialog and no question is open any more.
    void quitWhenSettled();

    QSocketNotifier* m_notifier = nullptr;
    int m_signal = 0;
};

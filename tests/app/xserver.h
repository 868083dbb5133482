#pragma once
// An X server of a test's own: Xvfb on a display number it picks itself (-displayfd), so no
// display is shared with anything else, stopped when the object goes. Needs no window manager.

#include <QByteArray>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace xtest {

class OwnXServer {
public:
    OwnXServer() = default;
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    ~OwnXServer() { stop(); }

    // Starts the server; false (and why()) when it cannot: Xvfb missing or not starting.
    bool start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) return fail("Xvfb is not installed (scripts/setup installs it)");
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return fail("no pipe for Xvfb");
        const std::string path = program.toStdString();
        const std::string fd = std::to_string(ready[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // The child: the write end stays open across exec, the output goes nowhere.
            fcntl(ready[1], F_SETFD, 0);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen",
                  "0", "1600x1200x24", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (m_pid < 0) {
            close(ready[0]);
            return fail("fork failed");
        }
        // Xvfb writes the display number once it takes connections. The bound only keeps a
        // server that never gets ready from holding the test for ever.
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char buffer[16];
        while (number.find('\n') == std::string::npos && poll(&p, 1, kReadyBoundMs) > 0) {
            const ssize_t n = read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, std::size_t(n));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            stop();
            return fail("Xvfb did not start");
        }
        m_display = ":" + QByteArray::fromStdString(number).trimmed();
        return true;
    }

    // ":N", for DISPLAY.
    [[nodiscard]] const QByteArray& display() const { return m_display; }
    [[nodiscard]] const QString& why() const { return m_why; }

    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    static constexpr int kReadyBoundMs = 60000;
    bool fail(const char* why) {
        m_why = QString::fromLatin1(why);
        return false;
    }

    pid_t m_pid = -1;
    QByteArray m_display;
    QString m_why;
};

}  // namespace xtest

#pragma once
// Helpers for tests of the window link: a private runtime folder per test, programs that
// listen and never answer, and running blocking sender code on a second thread while this
// thread's event loop serves windows.

#include "debugchannel/sockets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>

namespace linktest {

// Points XDG_RUNTIME_DIR at a fresh temporary folder, and XDG_CACHE_HOME at "cache" in it, for
// the life of the object, so tests running side by side, and a viewer the developer has open,
// never meet, and no fallback folder lands in the user's own cache.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir()
        : m_hadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_old(qgetenv("XDG_RUNTIME_DIR")),
          m_hadOldCache(qEnvironmentVariableIsSet("XDG_CACHE_HOME")),
          m_oldCache(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (m_dir.path() + QStringLiteral("/cache")).toLocal8Bit());
    }
    ~PrivateRuntimeDir() {
        if (m_hadOld)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        if (m_hadOldCache)
            qputenv("XDG_CACHE_HOME", m_oldCache);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    [[nodiscard]] std::filesystem::path runtime() const { return m_dir.path().toStdString(); }
    [[nodiscard]] std::filesystem::path folder() const { return runtime() / "pakscope"; }
    [[nodiscard]] std::filesystem::path cacheFolder() const {
        return runtime() / "cache" / "pakscope" / "sockets";
    }

private:
    QTemporaryDir m_dir;
    bool m_hadOld;
    QByteArray m_old;
    bool m_hadOldCache;
    QByteArray m_oldCache;
};

// n sockets "w-stuck-<k>" in folder that take connections and never answer: nobody accepts
// them, so a request sits unread in the queue. Closed (and no longer listening) when dropped.
inline std::vector<pakscope::winlink::UniqueFd> StuckListeners(const std::filesystem::path& folder,
                                                               int n) {
    std::vector<pakscope::winlink::UniqueFd> out;
    for (int k = 0; k < n; ++k) {
        pakscope::winlink::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder / ("w-stuck-" + std::to_string(k))).string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd.get(), 16) != 0)
            return {};
        out.push_back(std::move(fd));
    }
    return out;
}

// Runs work on a second thread while this thread serves events; returns when work has ended.
template <class Work> void Serve(Work&& work) {
    QEventLoop loop;
    std::thread sender([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    sender.join();
}

// Serves events until done() holds or the bound has passed; returns done().
template <class Done>
bool ServeUntil(Done&& done, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace linktest

#pragma once
// Helpers for tests of the window link: a private runtime folder per test, and running
// blocking sender code on a second thread while this thread's event loop serves windows.

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace linktest {

// Points XDG_RUNTIME_DIR at a fresh temporary folder for the life of the object, so tests
// running side by side, and a viewer the developer has open, never meet.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir()
        : m_hadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          m_old(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    ~PrivateRuntimeDir() {
        if (m_hadOld)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    [[nodiscard]] std::filesystem::path runtime() const { return m_dir.path().toStdString(); }
    [[nodiscard]] std::filesystem::path folder() const { return runtime() / "pakscope"; }

private:
    QTemporaryDir m_dir;
    bool m_hadOld;
    QByteArray m_old;
};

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

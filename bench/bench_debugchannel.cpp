// Cost of the debug channel: a call without a viewer (one look-up that finds nothing), a line
// with a running pakscope-debugview (offscreen), and the link's own share of a line.
#include "debugchannel/idebug.h"
#include "debugchannel/windowlink.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace pakscope;
namespace fs = std::filesystem;

// A private runtime folder for the whole run, so no viewer of the user's takes part.
struct Runtime {
    fs::path root;
    Runtime() {
        char tmpl[] = "/tmp/bench-debugchannel-XXXXXX";
        root = ::mkdtemp(tmpl);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
    ~Runtime() { fs::remove_all(root); }
};
Runtime& runtime() {
    static Runtime r;
    return r;
}

// pakscope-debugview on the offscreen platform, its output thrown away.
class Viewer {
public:
    Viewer() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = PAKSCOPE_DEBUGVIEW;
        char* argv[] = {program, nullptr};
        m_ok = ::posix_spawn(&m_pid, program, &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        winlink::WindowLink link;
        for (int i = 0; m_ok && i < 3000; ++i) {
            if (!link.FindWindow(iDebug::kViewerClass, iDebug::kViewerCaption).IsNull()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_ok = false;
    }
    ~Viewer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

void BM_DebugPrint_NoViewer_NoFolder(benchmark::State& state) {
    fs::remove_all(runtime().root / "pakscope");
    iDebug channel;
    for (auto _ : state)
        channel.DebugPrint("Error !");
}
BENCHMARK(BM_DebugPrint_NoViewer_NoFolder);

void BM_DebugPrint_NoViewer_EmptyFolder(benchmark::State& state) {
    fs::create_directories(runtime().root / "pakscope");
    fs::permissions(runtime().root / "pakscope", fs::perms::owner_all);
    iDebug channel;
    for (auto _ : state)
        channel.DebugPrint("Error !");
}
BENCHMARK(BM_DebugPrint_NoViewer_EmptyFolder);

void BM_DebugHexDump_NoViewer_4KiB(benchmark::State& state) {
    fs::create_directories(runtime().root / "pakscope");
    static const std::vector<std::uint8_t> bytes(4096, 0x5A);
    iDebug channel;
    for (auto _ : state)
        channel.DebugHexDump(bytes.data(), 0, std::int32_t(bytes.size()));
}
BENCHMARK(BM_DebugHexDump_NoViewer_4KiB);

// A whole line as a viewer receives it: set-text round trip, four posted keys, 1 ms pause.
void BM_DebugPrint_WithViewer(benchmark::State& state) {
    runtime();
    Viewer viewer;
    if (!viewer.ok()) return state.SkipWithError("pakscope-debugview did not start");
    iDebug channel;
    for (auto _ : state)
        channel.DebugPrint("** Offset start at $00001234");
}
BENCHMARK(BM_DebugPrint_WithViewer)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The link's share of a line: the same messages without the pause, queued for the viewer,
// whose answers are taken as they come.
void BM_LineMessages_WithViewer(benchmark::State& state) {
    runtime();
    Viewer viewer;
    if (!viewer.ok()) return state.SkipWithError("pakscope-debugview did not start");
    winlink::WindowLink link;
    const auto window = link.FindWindow(iDebug::kViewerClass, iDebug::kViewerCaption);
    const auto memo = link.GetWindow(window, winlink::kGwChild);
    const std::string line = "1 001\r\n** Offset start at $00001234";
    for (auto _ : state) {
        link.SendSetText(memo, line);
        link.PostMessage(memo, winlink::kWmKeyDown, winlink::kVkEnd);
        link.PostMessage(memo, winlink::kWmKeyUp, winlink::kVkEnd);
        link.PostMessage(memo, winlink::kWmKeyDown, winlink::kVkSpace);
        link.PostMessage(memo, winlink::kWmKeyUp, winlink::kVkSpace);
    }
}
BENCHMARK(BM_LineMessages_WithViewer)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();

// The window link over real sockets: a WindowServer on this thread's event loop, the blocking
// WindowLink on a second thread (or on this one, to play a program that does not answer).
#include "debugchannel/privatefolder.h"
#include "debugchannel/windowlink.h"
#include "debugchannel/windowserver.h"
#include "linktest.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pakscope::winlink;
using namespace std::chrono_literals;
using linktest::SecondsSince;
using linktest::Serve;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCaption = "除錯視窗";
constexpr std::string_view kLongClass = "TAVeryLongClassNameOfFortyCharacters1234";

// A program that publishes a viewer-like window and records what reaches it.
struct Host {
    WindowServer server;
    std::uint32_t viewer, panel, memo, wide;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> keys;  // message << 8 | key

    Host() {
        WindowTable& t = server.windows();
        viewer = t.CreateWindow("TDebugSu", std::string(kCaption));
        panel = t.CreateWindow("TPanel", "", viewer);
        memo = t.CreateWindow("TMemo", "", viewer);
        wide = t.CreateWindow(std::string(kLongClass), "", viewer);
        t.OnSetText([this](std::uint32_t, std::string_view text) { texts.emplace_back(text); });
        t.OnKey([this](std::uint32_t, std::uint32_t m, std::uint32_t k) {
            keys.push_back(m << 8 | k);
        });
        std::string error;
        EXPECT_TRUE(server.Publish(&error)) << error;
    }
};

// A raw socket bound at path; listening when asked.
UniqueFd bindUnix(const fs::path& path, bool listening) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) {
        EXPECT_EQ(::listen(fd.get(), 4), 0);
    }
    return fd;
}

pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class WindowLinkTest : public ::testing::Test {
protected:
    linktest::PrivateRuntimeDir m_runtime;
    static WindowLink::Options quick() {
        WindowLink::Options options;
        options.answerBound = 300ms;
        options.lookupBound = 300ms;
        return options;
    }
    fs::path folder() const { return m_runtime.folder(); }
    void makeFolder() const { ASSERT_TRUE(OpenPrivateFolder(folder(), true, ::getuid()).ready()); }
};

}  // namespace

TEST_F(WindowLinkTest, FindsByClassAndCaptionAndWalksChildren) {
    Host host;
    WindowLink link;
    WindowHandle viewer, wrongCaption, wrongClass;
    std::vector<std::string> classes;
    std::vector<int> lengths;
    Serve([&] {
        viewer = link.FindWindow("TDebugSu", kCaption);
        wrongCaption = link.FindWindow("TDebugSu", "除錯視窗2");
        wrongClass = link.FindWindow("TDebugSU", kCaption);
        for (WindowHandle w = link.GetWindow(viewer, kGwChild); !w.IsNull();
             w = link.GetWindow(w, kGwHwndNext)) {
            char name[31];
            lengths.push_back(link.GetClassName(w, name, int(sizeof name)));
            classes.emplace_back(name);
        }
    });
    EXPECT_FALSE(viewer.IsNull());
    EXPECT_EQ(viewer.id, host.viewer);
    EXPECT_TRUE(wrongCaption.IsNull());
    EXPECT_TRUE(wrongClass.IsNull());
    // A 31-byte buffer shows at most 30 bytes of a class name.
    EXPECT_EQ(classes,
              (std::vector<std::string>{"TPanel", "TMemo", std::string(kLongClass.substr(0, 30))}));
    EXPECT_EQ(lengths, (std::vector{6, 5, 30}));
    EXPECT_EQ(link.connectionCount(), 1u);
}

TEST_F(WindowLinkTest, SetTextArrivesWhole) {
    Host host;
    WindowLink link;
    std::string everyByte;
    for (int i = 0; i < 1016; ++i)
        everyByte.push_back(char(1 + i % 255));
    const std::vector<std::string> texts = {"1 001\r\nError !", everyByte, "",
                                            std::string(kMaxPayload, 'x')};
    std::vector<bool> taken;
    bool tooLarge = true, alive = false;
    Serve([&] {
        const WindowHandle memo = link.GetWindow(link.FindWindow("TDebugSu", kCaption), kGwChild);
        const WindowHandle realMemo = link.GetWindow(memo, kGwHwndNext);
        for (const auto& t : texts)
            taken.push_back(link.SendSetText(realMemo, t));
        tooLarge = link.SendSetText(realMemo, std::string(kMaxPayload + 1, 'x'));
        link.Flush();
        alive = link.IsWindow(realMemo);
    });
    EXPECT_EQ(taken, std::vector<bool>(texts.size(), true));
    EXPECT_EQ(host.texts, texts);
    EXPECT_EQ(host.server.windows().Text(host.memo), texts.back());
    EXPECT_FALSE(tooLarge);
    EXPECT_TRUE(alive);
}

TEST_F(WindowLinkTest, PostedKeysArriveInOrder) {
    Host host;
    WindowLink link;
    std::vector<std::uint32_t> sent;
    bool otherMessage = true;
    Serve([&] {
        const WindowHandle viewer = link.FindWindow("TDebugSu", kCaption);
        const WindowHandle memo = link.GetWindow(link.GetWindow(viewer, kGwChild), kGwHwndNext);
        for (std::uint32_t i = 0; i < 200; ++i) {
            const std::uint32_t message = i % 2 ? kWmKeyUp : kWmKeyDown;
            const std::uint32_t key = i % 4 < 2 ? kVkEnd : kVkSpace + i;
            EXPECT_TRUE(link.PostMessage(memo, message, key));
            sent.push_back(message << 8 | key);
        }
        otherMessage = link.PostMessage(memo, 0x0010, 0);
        // Requests on one connection are handled in order: once this is answered, every key
        // posted before it has been handled.
        EXPECT_TRUE(link.SendSetText(memo, "sync"));
        link.Flush();
    });
    EXPECT_EQ(host.keys, sent);
    EXPECT_FALSE(otherMessage);
}

TEST_F(WindowLinkTest, NoFolderAndEmptyFolderFindNothingAtOnce) {
    WindowLink link;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_FALSE(fs::exists(folder()));  // looking never creates the folder
    makeFolder();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 0.1);
    EXPECT_EQ(link.connectionCount(), 0u);
}

// Files that are no live socket of this user are passed over quickly; a window published
// among them is still found.
TEST_F(WindowLinkTest, SocketFilesThatAreNoWindowsAreIgnored) {
    makeFolder();
    { std::ofstream(folder() / SocketName(1, 1)) << "not a socket"; }
    ASSERT_EQ(::mkfifo((folder() / SocketName(2, 1)).c_str(), 0600), 0);
    bindUnix(folder() / SocketName(3, 1), false);  // closed at once: a stale socket file
    bindUnix(folder() / SocketName(deadPid(), 1), true).reset();
    ASSERT_EQ(::symlink("/tmp", (folder() / "w-4-1").c_str()), 0);

    WindowLink link(quick());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 0.1);

    Host host;
    WindowHandle found;
    Serve([&] { found = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_EQ(found.id, host.viewer);
}

TEST_F(WindowLinkTest, PeerThatAnswersGarbageIsDropped) {
    makeFolder();
    const std::vector<std::vector<std::uint8_t>> answers = {
        {5, 0, 0, 0, 1, 2, 3, 4, 5},                            // impossible length
        *EncodeFrame({kAnswer, kGetClassName, 1, "TDebugSu"}),  // answers something else
        *EncodeFrame({kWmSetText, 1, 0, "hello"}),              // not an answer
        [] {                                                    // an answer and more
            auto a = *EncodeFrame({kAnswer, kFindWindow, 1, {}});
            a.push_back(0);
            return a;
        }(),
    };
    for (const auto& answer : answers) {
        const fs::path path = folder() / "w-garbage";
        UniqueFd listener = bindUnix(path, true);
        std::thread peer([&] {
            UniqueFd conn(::accept(listener.get(), nullptr, nullptr));
            char request[256];
            [[maybe_unused]] auto got = ::read(conn.get(), request, sizeof request);
            [[maybe_unused]] auto put = ::write(conn.get(), answer.data(), answer.size());
            [[maybe_unused]] auto end =
                ::read(conn.get(), request, sizeof request);  // until closed
        });
        WindowLink link(quick());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
        EXPECT_LT(SecondsSince(start), 0.2);
        EXPECT_EQ(link.connectionCount(), 0u);
        peer.join();
        ::unlink(path.c_str());
    }
}

// Programs that send garbage, or ask without reading the answers, lose their connection;
// the server goes on serving everybody else.
TEST_F(WindowLinkTest, ServerClosesConnectionsThatMisbehave) {
    Host host;
    const fs::path socket = host.server.socketPath();
    std::vector<std::uint8_t> flood;
    for (int i = 0; i < 150000; ++i) {
        const auto request = *EncodeFrame({kGetClassName, host.memo, 0, {}});
        flood.insert(flood.end(), request.begin(), request.end());
    }
    const std::vector<std::vector<std::uint8_t>> misdeeds = {
        {0xFF, 0xFF, 0xFF, 0xFF, 'g', 'a', 'r', 'b', 'a', 'g', 'e'},
        *EncodeFrame({kAnswer, kFindWindow, 1, {}}),
        *EncodeFrame({kFindWindow, 0, 0, "\x7F\0\0\0"}),
        flood,
    };
    for (const auto& bytes : misdeeds) {
        Connected peer = ConnectUnix(socket);
        ASSERT_TRUE(peer.fd.valid());
        // Blocking from here on, with a bound so a server that never hangs up fails the test.
        ::fcntl(peer.fd.get(), F_SETFL, 0);
        const timeval bound{5, 0};
        ::setsockopt(peer.fd.get(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        ::setsockopt(peer.fd.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        bool closed = false;
        Serve([&] {
            [[maybe_unused]] auto sent =
                ::send(peer.fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // Never read while sending; afterwards read until the server has hung up.
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(peer.fd.get(), buffer, sizeof buffer)) > 0) {
            }
            closed = n == 0 || errno == ECONNRESET;
        });
        EXPECT_TRUE(closed);
        linktest::ServeUntil([&] { return host.server.connectionCount() == 0; });
        EXPECT_EQ(host.server.connectionCount(), 0);
    }
    WindowLink link;
    WindowHandle found;
    Serve([&] { found = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_EQ(found.id, host.viewer);
}

// A listener that never answers costs one bound, and is then passed over.
TEST_F(WindowLinkTest, SilentPeerIsDroppedWithinTheBoundAndSkippedAfterwards) {
    makeFolder();
    UniqueFd listener = bindUnix(folder() / "w-silent", true);
    WindowLink link(quick());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_GE(SecondsSince(start), 0.29);
    EXPECT_LT(SecondsSince(start), 1.0);
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 0.1);
}

// Many listeners that never answer are asked together: a look-up waits one bound in all, not
// one each, and a window published among them is found without waiting for them.
TEST_F(WindowLinkTest, ManySilentPeersCostOneBoundInAll) {
    makeFolder();
    const auto stuck = linktest::StuckListeners(folder(), 16);
    ASSERT_EQ(stuck.size(), 16u);
    WindowLink link(quick());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    // One bound is 0.3 s, one per socket would be 4.8 s.
    EXPECT_LT(SecondsSince(start), 2.0);
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 0.2);  // all of them are passed over now

    Host host;
    WindowLink fresh(quick());  // knows none of them as silent yet
    WindowHandle found;
    std::string name;
    Serve([&] {
        found = fresh.FindWindow("TDebugSu", kCaption);
        char buffer[31];
        fresh.GetClassName(fresh.GetWindow(found, kGwChild), buffer, int(sizeof buffer));
        name = buffer;
    });
    EXPECT_EQ(found.id, host.viewer);
    EXPECT_EQ(name, "TPanel");
    EXPECT_EQ(fresh.connectionCount(), 1u);
}

// A look-up keeps its own bound per socket, however long the bound of requests is, and
// whatever deadline is set for a group of calls.
TEST_F(WindowLinkTest, DeadlineBoundsCallsBeyondTheirOwnBound) {
    makeFolder();
    const auto stuck = linktest::StuckListeners(folder(), 4);
    WindowLink::Options slow;
    slow.answerBound = 30s;
    WindowLink link(slow);
    link.SetDeadline(std::chrono::steady_clock::now() + 300ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 5.0);
    link.ClearDeadline();
}

// The viewer's program stops reading (here: its thread is busy in this test body) after the
// window was found: texts go into the connection without waiting until it is full; then the
// peer, taking nothing more, is dropped, and the calls that follow fail at once.
TEST_F(WindowLinkTest, FoundWindowThatStopsReadingIsDropped) {
    Host host;
    WindowLink link(quick());
    WindowHandle memo;
    Serve([&] { memo = link.GetWindow(link.FindWindow("TDebugSu", kCaption), kGwChild); });
    ASSERT_FALSE(memo.IsNull());
    const std::string text(kMaxPayload, 't');
    int taken = 0;
    while (taken < 10000 && link.SendSetText(memo, text))
        ++taken;
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 10000);
    EXPECT_FALSE(link.IsWindow(memo));
    EXPECT_FALSE(link.PostMessage(memo, kWmKeyDown, kVkEnd));
    EXPECT_EQ(link.connectionCount(), 0u);
    // The texts reach a closed connection: the host takes what came whole and goes on.
    linktest::ServeUntil([&] { return host.server.connectionCount() == 0; });
    EXPECT_EQ(host.server.connectionCount(), 0);
}

// Texts are not waited for one by one: a host that serves again later gets all of them, in
// order, and Flush returns once it has answered the last.
TEST_F(WindowLinkTest, TextsWaitInTheConnectionUntilTheHostReads) {
    Host host;
    WindowLink link;
    WindowHandle memo;
    Serve([&] {
        memo = link.GetWindow(link.GetWindow(link.FindWindow("TDebugSu", kCaption), kGwChild),
                              kGwHwndNext);
    });
    ASSERT_FALSE(memo.IsNull());
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        sent.push_back("line " + std::to_string(i));
        ASSERT_TRUE(link.SendSetText(memo, sent.back()));
        ASSERT_TRUE(link.PostMessage(memo, kWmKeyDown, kVkEnd));
    }
    EXPECT_TRUE(host.texts.empty());  // nobody has served the host yet
    Serve([&] { link.Flush(); });
    EXPECT_EQ(host.texts, sent);
    EXPECT_EQ(host.keys.size(), sent.size());
    EXPECT_TRUE(link.IsWindow(memo));
}

TEST_F(WindowLinkTest, ClosedProgramIsNoticedAndANewOneFound) {
    auto host = std::make_unique<Host>();
    WindowLink link;
    WindowHandle first;
    Serve([&] { first = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_TRUE(link.IsWindow(first));
    const fs::path socket = host->server.socketPath();
    host.reset();
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(link.IsWindow(first));
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());

    host = std::make_unique<Host>();
    WindowHandle second;
    Serve([&] { second = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_FALSE(second.IsNull());
    EXPECT_NE(second, first);
    EXPECT_TRUE(link.IsWindow(second));
}

TEST_F(WindowLinkTest, ServerRefusesProgramsOfAnotherUser) {
    Host host;
    host.server.SetAllowedUser(::getuid() + 1);
    WindowLink link(quick());
    WindowHandle found{1, 1};
    Serve([&] { found = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_TRUE(found.IsNull());
    EXPECT_EQ(host.server.connectionCount(), 0);
}

// Needs root to make files and processes of another user.
TEST_F(WindowLinkTest, SocketsOfAnotherUserAreIgnored) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t kNobody = 65534;
    std::optional<Host> host(std::in_place);
    WindowLink link(quick());
    const fs::path socket = host->server.socketPath();

    // A socket file owned by another user.
    ASSERT_EQ(::lchown(socket.c_str(), kNobody, kNobody), 0);
    WindowHandle found{1, 1};
    Serve([&] { found = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_TRUE(found.IsNull());
    ASSERT_EQ(::lchown(socket.c_str(), 0, 0), 0);
    host.reset();

    // A socket file of ours on which a program of another user listens.
    const fs::path foreign = folder() / "w-foreign";
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, foreign.c_str(), sizeof address.sun_path - 1);
        bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::listen(fd, 4) == 0;
        const char byte = ok ? 1 : 0;
        [[maybe_unused]] auto w = ::write(ready[1], &byte, 1);
        char c;
        [[maybe_unused]] auto r = ::read(hold[0], &c, 1);  // until the parent is done
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.FindWindow("TDebugSu", kCaption).IsNull());
    EXPECT_LT(SecondsSince(start), 0.2);  // refused before any request is sent
    ::close(hold[1]);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
}

TEST(PrivateFolder, PathComesFromTheRuntimeFolderIfAbsolute) {
    EXPECT_EQ(PrivateFolderPath("/run/user/1000", 1000), fs::path("/run/user/1000/pakscope"));
    EXPECT_EQ(PrivateFolderPath(nullptr, 1000), fs::path("/tmp/pakscope-1000"));
    EXPECT_EQ(PrivateFolderPath("", 42), fs::path("/tmp/pakscope-42"));
    EXPECT_EQ(PrivateFolderPath("run/user", 42), fs::path("/tmp/pakscope-42"));
}

TEST(PrivateFolder, IsMadePrivateAndCheckedBeforeUse) {
    QTemporaryDir base;
    const fs::path root = base.path().toStdString();
    const uid_t me = ::getuid();
    auto mode = [](const fs::path& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        return info.st_mode & 07777;
    };
    using S = OpenedFolder::Status;

    EXPECT_EQ(OpenPrivateFolder(root / "a", false, me).status, S::Missing);
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_EQ(OpenPrivateFolder(root / "a", true, me).status, S::Ready);
    EXPECT_EQ(mode(root / "a"), 0700u);

    // A folder found open to others is refused as it is, not repaired.
    fs::create_directory(root / "open");
    ::chmod((root / "open").c_str(), 0777);
    const OpenedFolder open = OpenPrivateFolder(root / "open", true, me);
    EXPECT_EQ(open.status, S::NotSafe);
    EXPECT_NE(open.detail.find("mode 0777"), std::string::npos) << open.detail;
    EXPECT_EQ(mode(root / "open"), 0777u);

    fs::create_directory_symlink(root / "a", root / "link");
    EXPECT_EQ(OpenPrivateFolder(root / "link", true, me).status, S::NotSafe);
    std::ofstream(root / "file") << "x";
    EXPECT_EQ(OpenPrivateFolder(root / "file", true, me).status, S::NotSafe);
    const OpenedFolder foreign = OpenPrivateFolder(root / "a", true, me + 1);
    EXPECT_EQ(foreign.status, S::NotSafe);
    EXPECT_NE(foreign.detail.find("another user"), std::string::npos);
    EXPECT_EQ(OpenPrivateFolder(root / "none" / "deeper", true, me).status, S::Failed);
}

TEST(PrivateFolder, SocketNamesCarryThePid) {
    EXPECT_EQ(SocketName(1234, 7), "w-1234-7");
    EXPECT_EQ(SocketNamePid("w-1234-7"), 1234);
    for (const char* name : {"w-1234", "w--7", "w-x-1", "x-1-1", "w-0-1", "w-12a-1", ""})
        EXPECT_EQ(SocketNamePid(name), 0) << name;
}

// Without a runtime folder the first choice lies in the temporary base, where another user
// may have taken the name. Such a folder is refused and the cache folder chosen, by the viewer
// (which makes it) and by senders alike.
TEST(PrivateFolder, SquattedTemporaryFolderFallsBackToTheCache) {
    QTemporaryDir base;
    const fs::path root = base.path().toStdString();
    FolderPlaces places;
    places.tmpBase = root / "tmp";
    places.cacheHome = (root / "cache").string();
    places.home = "/nonexistent";
    places.user = ::getuid();
    const fs::path first = places.tmpBase / ("pakscope-" + std::to_string(places.user));
    const fs::path cache = root / "cache" / "pakscope" / "sockets";

    struct Case {
        const char* what;
        std::function<void()> squat;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a link to a folder of ours", [&] { fs::create_directory_symlink(root, first); },
         "not a folder of its own"},
        {"a folder open to others",
         [&] {
             fs::create_directory(first);
             ::chmod(first.c_str(), 0777);
         },
         "has mode 0777"},
        {"a file", [&] { std::ofstream(first) << "x"; }, "not a folder of its own"},
        {"a folder of another user",
         [&] {
             fs::create_directory(first);
             ::chmod(first.c_str(), 0700);
             if (::chown(first.c_str(), 65534, 65534) != 0) fs::remove(first);
         },
         "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "tmp");
        fs::remove_all(root / "cache");
        fs::create_directory(root / "tmp");
        c.squat();
        if (!fs::exists(fs::symlink_status(first))) continue;  // needs root to act as another user
        EXPECT_EQ(ChoosePrivateFolder(places, false).folder, first);  // no viewer yet: nothing made
        EXPECT_FALSE(fs::exists(cache));

        const FolderChoice viewer = ChoosePrivateFolder(places, true);
        EXPECT_EQ(viewer.folder, cache);
        EXPECT_NE(viewer.note.find(first.string()), std::string::npos) << viewer.note;
        EXPECT_NE(viewer.note.find(c.reason), std::string::npos) << viewer.note;
        EXPECT_NE(viewer.note.find("using " + cache.string()), std::string::npos) << viewer.note;
        EXPECT_TRUE(OpenPrivateFolder(cache, false, places.user).ready());
        EXPECT_EQ(ChoosePrivateFolder(places, false).folder, cache);
    }

    // Free, the first choice is made private and taken by both sides.
    fs::remove_all(root / "tmp");
    fs::remove_all(root / "cache");
    fs::create_directory(root / "tmp");
    const FolderChoice viewer = ChoosePrivateFolder(places, true);
    EXPECT_EQ(viewer.folder, first);
    EXPECT_TRUE(viewer.note.empty());
    EXPECT_TRUE(OpenPrivateFolder(first, false, places.user).ready());
    EXPECT_EQ(ChoosePrivateFolder(places, false).folder, first);
    EXPECT_FALSE(fs::exists(cache));

    // The cache lies under HOME when XDG_CACHE_HOME names no absolute folder.
    places.cacheHome = "relative";
    places.home = "/home/someone";
    EXPECT_EQ(CacheFolderPath(places), fs::path("/home/someone/.cache/pakscope/sockets"));
    places.home.clear();
    EXPECT_TRUE(CacheFolderPath(places).empty());
}

// A viewer whose first choice is taken publishes in the cache folder, says so, and senders
// find it there.
TEST_F(WindowLinkTest, ViewerPublishesInTheCacheWhenTheFolderIsTaken) {
    fs::create_directory_symlink(m_runtime.runtime(), folder());
    Host host;
    EXPECT_EQ(host.server.socketPath().parent_path(), m_runtime.cacheFolder());
    EXPECT_NE(host.server.folderNote().find(folder().string()), std::string::npos);
    WindowLink link;
    WindowHandle found;
    Serve([&] { found = link.FindWindow("TDebugSu", kCaption); });
    EXPECT_EQ(found.id, host.viewer);
}

TEST_F(WindowLinkTest, PublishingClearsSocketsOfEndedPrograms) {
    makeFolder();
    const fs::path stale = folder() / SocketName(deadPid(), 1);
    const fs::path mine = folder() / SocketName(::getpid(), 900);
    const fs::path live = folder() / SocketName(deadPid(), 2);
    bindUnix(stale, false);
    bindUnix(mine, false);
    UniqueFd listening = bindUnix(live, true);

    Host host;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(mine));  // this program's own names are left to it
    EXPECT_TRUE(fs::exists(live));  // somebody listens: not stale
    EXPECT_EQ(host.server.socketPath().parent_path(), folder());
}

TEST_F(WindowLinkTest, PublishingReportsWhyItCannot) {
    std::ofstream(folder()) << "a file where the folder belongs";
    fs::create_directories(m_runtime.cacheFolder().parent_path());
    std::ofstream(m_runtime.cacheFolder()) << "and where the cache folder belongs";
    WindowServer server;
    std::string error;
    EXPECT_FALSE(server.Publish(&error));
    EXPECT_NE(error.find(folder().string() + ": is not a folder"), std::string::npos) << error;
    EXPECT_NE(error.find(m_runtime.cacheFolder().string() + ": is not a folder"), std::string::npos)
        << error;

    const fs::path deep = m_runtime.runtime() / std::string(120, 'd');
    fs::create_directory(deep);
    EXPECT_FALSE(server.Publish(&error, deep));
    EXPECT_NE(error.find(deep.string()), std::string::npos) << error;
}

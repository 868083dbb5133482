// iDebug: lines, values and dumps as the viewer receives them. Most cases use a recording
// fake of the window calls; the last ones run over real sockets.
#include "debugchannel/idebug.h"
#include "debugchannel/privatefolder.h"
#include "debugchannel/windowlink.h"
#include "debugchannel/windowserver.h"
#include "linktest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace pakscope;
using namespace pakscope::winlink;
using namespace std::chrono_literals;
using namespace std::string_literals;
using linktest::Serve;

namespace {

// Window calls as a list of what was asked. The viewer, when present, is window 1 of link 1
// with children 2, 3, ... of the given classes.
class FakeWindows : public WindowSystem {
public:
    // While this is false FindWindow answers the null handle, as if no viewer were running.
    bool viewer = false;
    std::string caption = "除錯視窗";
    std::vector<std::string> childClasses = {"TMemo"};
    // IsWindow answers from this flag alone; a test clears it to make the viewer go away.
    bool alive = true;
    std::vector<std::string> calls;
    std::vector<std::string> texts;

    // The look-up is logged before it is judged, so failed look-ups can be counted too. Only the
    // class goes into the log, not the caption.
    WindowHandle FindWindow(std::string_view cls, std::string_view cap) override {
        calls.push_back("find " + std::string(cls));
        if (!viewer || cls != "TDebugSu" || cap != caption) return {};
        // A found viewer counts as alive again. Otherwise a viewer started after an earlier one
        // had gone would be reported as gone by the next IsWindow.
        alive = true;
        return {1, 1};
    }
    WindowHandle GetWindow(WindowHandle w, std::uint32_t relation) override {
        calls.push_back(relation == kGwChild ? "child" : "next");
        // The first child of window 1 is 2, and the next sibling is the id plus one. Asking for a
        // child of any other window gives 0, which the next line turns into the null handle.
        const std::uint32_t id = relation == kGwChild ? (w.id == 1 ? 2 : 0) : w.id + 1;
        // The test for ids below 2 comes first because id - 2 is unsigned and would wrap. With
        // three children the ids are 2, 3 and 4; id 5 gives 3 >= 3 and ends the walk.
        if (id < 2 || id - 2 >= childClasses.size()) return {};
        return {1, id};
    }
    int GetClassName(WindowHandle w, char* buffer, int size) override {
        calls.push_back("class " + std::to_string(size));
        // Window 1 itself, or an id past the last child, makes at() throw instead of reading
        // outside the list.
        const std::string& name = childClasses.at(w.id - 2);
        // One byte is kept for the NUL, so a buffer of 31 takes at most 30 characters of the name.
        const std::size_t n = std::min(name.size(), std::size_t(size - 1));
        name.copy(buffer, n);
        buffer[n] = '\0';
        return int(n);
    }
    bool SendSetText(WindowHandle w, std::string_view text) override {
        calls.push_back("settext " + std::to_string(w.id));
        texts.emplace_back(text);
        return true;
    }
    bool PostMessage(WindowHandle w, std::uint32_t message, std::uint32_t key) override {
        // The longest line is 5 characters, 10 digits, a space, 8 hex digits, a space and 8 hex
        // digits: 33 and the NUL, so 48 bytes are enough.
        char line[48];
        std::snprintf(line, sizeof line, "post %u %04X %02X", w.id, message, key);
        calls.push_back(line);
        return true;
    }
    // Not logged, so the expected call lists in the tests say nothing about when the channel asks
    // whether its window still exists.
    bool IsWindow(WindowHandle) override { return alive; }
    void Sleep(std::chrono::milliseconds d) override {
        calls.push_back("sleep " + std::to_string(d.count()));
    }

    // The calls of one delivered line, to memo window id.
    static std::vector<std::string> lineCalls(std::uint32_t memo) {
        const std::string m = std::to_string(memo);
        // Messages 0100 and 0101 are key down and key up; 23 is End and 20 is Space. The order
        // matters, since the tests compare whole call lists.
        return {"settext " + m,           "post " + m + " 0100 23", "post " + m + " 0101 23",
                "post " + m + " 0100 20", "post " + m + " 0101 20", "sleep 1"};
    }
};

// Strips the seven characters that start each delivered line and reports a mismatch without ending
// the test. The min keeps substr from throwing when a text is shorter than the prefix.
std::string afterPrefix(const std::string& text) {
    EXPECT_EQ(text.substr(0, 7), "1 001\r\n");
    return text.substr(std::min<std::size_t>(7, text.size()));
}

}  // namespace

TEST(iDebugChannel, LineIsPrefixTextAndNulThenEndSpaceAndPause) {
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);
    channel.DebugPrint("Error !");

    // The first child is already the memo, so one class is read and no "next" appears.
    std::vector<std::string> expected = {"find TDebugSu", "child", "class 31"};
    for (auto& c : FakeWindows::lineCalls(2))
        expected.push_back(c);
    EXPECT_EQ(fake.calls, expected);
    ASSERT_EQ(fake.texts.size(), 1u);
    EXPECT_EQ(fake.texts[0], "1 001\r\nError !");
    // Seven bytes of prefix and seven of text: the closing NUL stays in the buffer and is not part
    // of what is sent.
    EXPECT_EQ(fake.texts[0].size(), 14u);
    const auto buffer = channel.debugLineBuffer();
    ASSERT_EQ(buffer.size(), 1024u);
    // The s suffix keeps the NUL inside the literal, so 15 bytes are compared, terminator
    // included.
    EXPECT_EQ(std::string(buffer.data(), 15), "1 001\r\nError !\0"s);
}

TEST(iDebugChannel, ValuesInHexWithTheWidthCodesDigits) {
    struct Case {
        std::int32_t value;
        int widthCode;
        const char* line;
    };
    // Code 1 gives at least two digits, code 2 at least four, and the other codes used here, 0 and
    // 7, give eight. The width is a minimum: 0x1234 with code 1 keeps all four digits, and -1 is
    // shown as its 32-bit pattern FFFFFFFF.
    const Case cases[] = {
        {3, 2, "abc0003"},       {0x1234, 1, "abc1234"},
        {255, 7, "abc000000FF"}, {-1, 1, "abcFFFFFFFF"},
        {0, 1, "abc00"},         {0xABCDE, 2, "abcABCDE"},
        {10, 0, "abc0000000A"},  {INT32_MIN, 2, "abc80000000"},
    };
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);
    for (const Case& c : cases)
        channel.DebugPrintValue("abc", c.value, c.widthCode);
    // ASSERT rather than EXPECT, because the loop below indexes texts by case number.
    ASSERT_EQ(fake.texts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(afterPrefix(fake.texts[i]), cases[i].line) << i;
}

TEST(iDebugChannel, DumpSendsOneLinePerSixteenBytesAtTheGivenBase) {
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);
    std::uint8_t bytes[20];
    // Values from 0x41 on are the letters A to T, so the text column can be read directly.
    for (int i = 0; i < 20; ++i)
        bytes[i] = std::uint8_t(0x41 + i);
    // Base 4096 is 0x1000. Twenty bytes make one full line and one of four bytes, whose address is
    // 0x1000 + 16 = 0x1010.
    channel.DebugHexDump(bytes, 4096, 20);
    ASSERT_EQ(fake.texts.size(), 2u);
    EXPECT_EQ(afterPrefix(fake.texts[0]),
              "$00001000 - 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    // Missing bytes are filled with blanks while the group dashes stay, so the text column starts
    // at the same place as in a full line.
    EXPECT_EQ(afterPrefix(fake.texts[1]),
              "$00001010 - 51 52 53 54-           -           -             QRST");
    // Each line is delivered and followed by its pause before the next is built.
    std::vector<std::string> expected = {"find TDebugSu", "child", "class 31"};
    for (int line = 0; line < 2; ++line)
        for (auto& c : FakeWindows::lineCalls(2))
            expected.push_back(c);
    EXPECT_EQ(fake.calls, expected);

    fake.texts.clear();
    // With base 0 the dump shows the address of the bytes themselves, cut to its low 32 bits.
    channel.DebugHexDump(bytes, 0, 1);
    // A dollar sign, eight digits and the NUL make exactly ten bytes.
    char address[10];
    std::snprintf(address, sizeof address, "$%08X",
                  unsigned(std::uint32_t(reinterpret_cast<std::uintptr_t>(bytes))));
    ASSERT_EQ(fake.texts.size(), 1u);
    EXPECT_EQ(afterPrefix(fake.texts[0]).substr(0, 9), address);
}

TEST(iDebugChannel, EmptyOrNegativeDumpSendsNothing) {
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);
    const std::uint8_t byte = 0;
    channel.DebugHexDump(&byte, 0, 0);
    channel.DebugHexDump(&byte, 0, -5);
    // A null pointer sends nothing even with a positive length.
    channel.DebugHexDump(nullptr, 0, 16);
    EXPECT_TRUE(fake.texts.empty());
}

TEST(iDebugChannel, WithoutViewerEveryCallLooksOnceAndDoesNothingElse) {
    FakeWindows fake;
    iDebug channel(fake);
    const std::uint8_t bytes[40] = {};
    channel.DebugPrint("Error !");
    channel.DebugPrintValue("abc", 1, 1);
    channel.DebugHexDump(bytes, 0, 40);
    // Three calls, three look-ups: the dump of 40 bytes would fill three lines, yet it gives up
    // after looking once.
    EXPECT_EQ(fake.calls, std::vector<std::string>(3, "find TDebugSu"));
    // The line buffer does not exist until a viewer has been found.
    EXPECT_TRUE(channel.debugLineBuffer().empty());
    EXPECT_TRUE(channel.debugWindow().IsNull());

    fake.caption = "other caption";  // a viewer whose caption differs is not found
    fake.viewer = true;
    channel.DebugPrint("x");
    EXPECT_TRUE(fake.texts.empty());
    EXPECT_TRUE(channel.debugLineBuffer().empty());

    fake.caption = "除錯視窗";  // the next line finds a viewer that has started meanwhile
    channel.DebugPrint("x");
    EXPECT_EQ(fake.texts.size(), 1u);
}

// The first direct child whose class reads exactly "TMemo" through a 31-byte buffer.
TEST(iDebugChannel, MemoIsTheFirstChildOfClassTMemo) {
    struct Case {
        std::vector<std::string> children;
        std::uint32_t memo;  // 0: none
    };
    // Children are numbered from 2, so in the second case the exact match, fourth in the list, is
    // window 5; the longer name and the lower-case one before it do not count. The 45-character
    // name is read as its first 30 characters and so differs from "TMemo" as well.
    const Case cases[] = {
        {{"TMemo"}, 2},
        {{"TPanel", "TMemoX", "tmemo", "TMemo", "TMemo"}, 5},
        {{"TMemo" + std::string(40, 'x')}, 0},
        {{"TPanel", "TButton"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        FakeWindows fake;
        fake.viewer = true;
        fake.childClasses = c.children;
        iDebug channel(fake);
        channel.DebugPrint("line");
        EXPECT_EQ(channel.debugMemo().id, c.memo);
        EXPECT_EQ(fake.texts.size(), c.memo ? 1u : 0u);
        const auto classCalls = std::count(fake.calls.begin(), fake.calls.end(), "class 31");
        // The walk stops at the memo: for window 5 the classes of 2, 3, 4 and 5 are read, which is
        // 5 - 1 = 4. Without a memo each child is read once.
        const auto walked = c.memo ? c.memo - 1 : c.children.size();
        EXPECT_EQ(std::size_t(classCalls), walked);
    }
}

// A viewer without a memo is remembered: lines go nowhere, the pause remains, no new look-up.
TEST(iDebugChannel, ViewerWithoutMemoIsKeptAndLinesStillPause) {
    FakeWindows fake;
    fake.viewer = true;
    fake.childClasses = {"TPanel"};
    iDebug channel(fake);
    channel.DebugPrint("one");
    // Drops the look-up made by the first line, so that only what later lines do is compared.
    fake.calls.clear();
    channel.DebugPrint("two");
    channel.DebugPrintValue("three", 3, 1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"sleep 1", "sleep 1"}));
    EXPECT_FALSE(channel.debugWindow().IsNull());
    EXPECT_EQ(channel.debugLineBuffer().size(), 1024u);
}

TEST(iDebugChannel, ViewerIsLookedUpOnceAndAgainOnlyAfterItHasGone) {
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);
    for (int i = 0; i < 3; ++i)
        channel.DebugPrint("line");
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "find TDebugSu"), 1);

    // Both flags are needed: alive makes the remembered handle invalid, and viewer keeps a new
    // look-up from finding the window again.
    fake.alive = false;
    fake.viewer = false;
    channel.DebugPrint("lost");
    EXPECT_TRUE(channel.debugWindow().IsNull());
    EXPECT_EQ(fake.texts.size(), 3u);

    fake.viewer = true;  // a viewer started later is found
    channel.DebugPrint("found again");
    EXPECT_EQ(fake.texts.size(), 4u);
    EXPECT_EQ(afterPrefix(fake.texts.back()), "found again");
}

// A viewer that goes away in the middle of a dump ends the dump there.
TEST(iDebugChannel, DumpStopsWhenTheViewerGoesAway) {
    // Records through the base class first, then clears alive once the second text is in. The
    // viewer flag stays true, so a dump that looked the window up again would find it and send
    // more than two lines.
    class Vanishing : public FakeWindows {
    public:
        bool SendSetText(WindowHandle w, std::string_view text) override {
            FakeWindows::SendSetText(w, text);
            if (texts.size() == 2) alive = false;
            return true;
        }
    } fake;
    fake.viewer = true;
    iDebug channel(fake);
    // One hundred bytes would make seven lines, six full and one of four bytes.
    const std::vector<std::uint8_t> bytes(100, 7);
    channel.DebugHexDump(bytes.data(), 0x100, 100);
    EXPECT_EQ(fake.texts.size(), 2u);
    EXPECT_TRUE(channel.debugWindow().IsNull());
}

TEST(iDebugChannel, LongTextsAreCutToFit) {
    FakeWindows fake;
    fake.viewer = true;
    iDebug channel(fake);

    channel.DebugPrint(std::string(300, 'p'));
    EXPECT_EQ(afterPrefix(fake.texts.back()), std::string(255, 'p'));

    // The text is cut to 1008 bytes before the digits are added, so the value is never lost,
    // however long the text is.
    channel.DebugPrintValue(std::string(1100, 'v'), 0x12, 1);
    EXPECT_EQ(afterPrefix(fake.texts.back()), std::string(1008, 'v') + "12");

    // Prefix 7, text 1008 and eight digits make 1023 bytes, which with the NUL fill the buffer of
    // 1024 exactly.
    channel.DebugPrintValue(std::string(1008, 'v'), -1, 2);  // the longest line: 1016 bytes
    EXPECT_EQ(afterPrefix(fake.texts.back()), std::string(1008, 'v') + "FFFFFFFF");
    EXPECT_EQ(std::string_view(channel.debugLineBuffer().data()).size(), 1023u);

    // A cut never splits a two-byte GBK character (中 is D6 D0): 127 of 200 fit in 255 bytes.
    std::string gbk;
    for (int i = 0; i < 200; ++i)
        gbk += "\xD6\xD0";
    channel.DebugPrint(gbk);
    EXPECT_EQ(afterPrefix(fake.texts.back()), gbk.substr(0, 254));

    // The s suffix carries the NUL and what follows it into the call, so the cut at the NUL is
    // made by the channel and not by the literal.
    channel.DebugPrint("up to\0 the NUL"s);
    EXPECT_EQ(afterPrefix(fake.texts.back()), "up to");
}

namespace {

// A program publishing a viewer-like window on real sockets.
struct ViewerHost {
    // The callbacks set in the constructor hold this, so a host must stay where it was built;
    // tests that need to end one early build it in place in an optional.
    WindowServer server;
    std::uint32_t memo = 0;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> keys;
    ViewerHost() {
        WindowTable& t = server.windows();
        const std::uint32_t top = t.CreateWindow("TDebugSu", "除錯視窗");
        memo = t.CreateWindow("TMemo", "", top);
        t.OnSetText([this](std::uint32_t, std::string_view text) { texts.emplace_back(text); });
        t.OnKey([this](std::uint32_t, std::uint32_t m, std::uint32_t k) {
            // Packs message and key into one number for comparing: 0x100 and 0x23 become 0x10023.
            keys.push_back(m << 8 | k);
        });
        std::string error;
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(server.Publish(&error)) << error;
    }
};

}  // namespace

TEST(iDebugSockets, WithoutViewerNothingIsAllocatedOrSent) {
    // Declared first, so the folder outlives the channel that looks into it.
    linktest::PrivateRuntimeDir runtime;
    iDebug channel;
    const std::uint8_t bytes[64] = {};
    for (int i = 0; i < 100; ++i) {
        channel.DebugPrint("Error !");
        channel.DebugPrintValue("abc", i, 2);
        channel.DebugHexDump(bytes, 0, 64);
    }
    EXPECT_TRUE(channel.debugLineBuffer().empty());
    // Looking for a viewer does not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(runtime.folder()));
}

TEST(iDebugSockets, LinesReachTheViewerWithTheirKeys) {
    linktest::PrivateRuntimeDir runtime;
    ViewerHost viewer;
    iDebug channel;
    std::vector<std::uint8_t> bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i);
    // The look-up waits for an answer that this thread's event loop has to give, so the channel is
    // used from the second thread while this one serves.
    Serve([&] {
        channel.DebugPrint("\xB0\xA3 GBK name");
        channel.DebugPrintValue("abc", 3, 2);
        channel.DebugHexDump(bytes.data(), 4096, 20);
    });
    linktest::ServeUntil([&] { return viewer.texts.size() == 4; });
    EXPECT_EQ(viewer.texts,
              (std::vector<std::string>{
                  "1 001\r\n\xB0\xA3 GBK name", "1 001\r\nabc0003",
                  "1 001\r\n$00001000 - 00 01 02 03-04 05 06 07-08 09 0A 0B-0C 0D 0E 0F  "
                  "................",
                  "1 001\r\n$00001010 - 10 11 12 13-           -           -             ...."}));
    // Waited for separately, since the last text can arrive before the keys posted after it. Four
    // lines with four key messages each make 16.
    linktest::ServeUntil([&] { return viewer.keys.size() == 16; });
    std::vector<std::uint32_t> expected;
    for (int line = 0; line < 4; ++line)
        expected.insert(expected.end(), {0x10023, 0x10123, 0x10020, 0x10120});
    EXPECT_EQ(viewer.keys, expected);
}

// The viewer's program stops reading for a while (its thread is held by this test body): the
// sender goes on without waiting, and once the viewer serves again every line arrives, in
// order; the channel's end waits for the last of them.
TEST(iDebugSockets, LinesWaitForAViewerThatIsBusy) {
    linktest::PrivateRuntimeDir runtime;
    ViewerHost viewer;
    std::optional<iDebug> channel(std::in_place);
    // The viewer must be found while it is being served; the lines below then use the remembered
    // window and need no answer to go out.
    Serve([&] { channel->DebugPrint("answered"); });
    std::vector<std::string> expected = {"1 001\r\nanswered"};
    for (int i = 0; i < 100; ++i) {
        channel->DebugPrintValue("while busy ", i, 2);
        char value[8];
        std::snprintf(value, sizeof value, "%04X", unsigned(i));
        expected.push_back("1 001\r\nwhile busy " + std::string(value));
    }
    EXPECT_FALSE(channel->debugWindow().IsNull());
    // The channel's end waits for answers, so it has to happen while this thread serves. The
    // optional lets the test choose that moment.
    Serve([&] { channel.reset(); });
    EXPECT_EQ(viewer.texts, expected);
    EXPECT_EQ(viewer.keys.size(), 4 * expected.size());
}

// 200 programs in the folder that take connections and never answer do not cost a viewer
// among them a single line: every line arrives, in order. Without a viewer, lines to them end
// (each is asked once, then passed over).
TEST(iDebugSockets, StuckProgramsCostTheViewerNoLine) {
    linktest::PrivateRuntimeDir runtime;
    // The listeners bind their sockets in this folder, so it must exist before they are made.
    ASSERT_TRUE(OpenPrivateFolder(runtime.folder(), true, ::getuid()).ready());
    const auto stuck = linktest::StuckListeners(runtime.folder(), 200);
    ASSERT_EQ(stuck.size(), 200u);

    {
        // The inner block ends this channel before the viewer is published; the channel used later
        // starts without having met any of the stuck programs.
        iDebug alone;
        for (int i = 0; i < 20; ++i)
            alone.DebugPrint("nobody takes this");
        EXPECT_TRUE(alone.debugWindow().IsNull());
    }

    ViewerHost viewer;
    std::optional<iDebug> channel(std::in_place);
    std::vector<std::string> expected;
    // 64 full lines of 16 bytes, so the dump adds 64 texts to the 300 printed lines.
    std::vector<std::uint8_t> bytes(64 * 16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i);
    Serve([&] {
        for (int i = 0; i < 300; ++i) {
            const std::string line = "line " + std::to_string(i);
            channel->DebugPrint(line);
            expected.push_back("1 001\r\n" + line);
        }
        channel->DebugHexDump(bytes.data(), 0x1000, std::int32_t(bytes.size()));
        channel.reset();
    });
    // Guards the comparison and the indexing below, which both rely on there being 300 + 64 = 364
    // texts.
    ASSERT_EQ(viewer.texts.size(), expected.size() + 64);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), viewer.texts.begin()));
    for (std::size_t i = 0; i < 64; ++i) {
        char address[16];
        // A dollar sign, eight digits and " - " make the 12 characters compared after the prefix
        // of 7. The last line, i = 63, has address 0x1000 + 0x3F0 = 0x13F0.
        std::snprintf(address, sizeof address, "$%08zX - ", 0x1000 + i * 16);
        EXPECT_EQ(viewer.texts[expected.size() + i].substr(7, 12), address);
    }
}

TEST(iDebugSockets, ViewerStartedAfterTheFirstHasGoneIsFound) {
    linktest::PrivateRuntimeDir runtime;
    iDebug channel;
    std::optional<ViewerHost> viewer(std::in_place);
    Serve([&] { channel.DebugPrint("to the first"); });
    // A printed line is not waited for, so Serve may return before the text has been handled.
    linktest::ServeUntil([&] { return !viewer->texts.empty(); });
    EXPECT_EQ(viewer->texts, std::vector<std::string>{"1 001\r\nto the first"});

    // Ends the first program together with its record of texts; the host built later starts with
    // an empty one.
    viewer.reset();
    // Called without Serve, as no viewer is left that could answer.
    channel.DebugPrint("to nobody");
    EXPECT_TRUE(channel.debugWindow().IsNull());

    viewer.emplace();
    Serve([&] { channel.DebugPrint("to the second"); });
    linktest::ServeUntil([&] { return !viewer->texts.empty(); });
    EXPECT_EQ(viewer->texts, std::vector<std::string>{"1 001\r\nto the second"});
}

// Message framing and the window table, apart from any socket.
#include "debugchannel/framing.h"
#include "debugchannel/windowtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pakscope::winlink;
using namespace std::string_literals;

namespace {

// Checks the byte format of window messages, then the table that answers them, by calling both
// directly. The framing tests turn frames into bytes with wire, feed them to a FrameReader in
// pieces and compare what comes out. The table tests build a Desk of windows and pass it requests
// as Frame values, so no bytes are involved there.
std::vector<std::uint8_t> wire(const Frame& f) {
    auto bytes = EncodeFrame(f);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Takes frames until Next reports anything else. NeedMore and Broken both end the loop, so a
// caller that must tell them apart has to call Next itself.
std::vector<Frame> readAll(FrameReader& reader) {
    std::vector<Frame> out;
    Frame f;
    while (reader.Next(f) == FrameReader::Status::Frame)
        out.push_back(f);
    return out;
}

// These cover an empty payload, one with line ends, high bytes and a NUL, and one of the greatest
// allowed size. The s suffix matters: a plain literal would be cut at the NUL.
const std::vector<Frame> kSamples = {
    {kGetClassName, 7, 0, {}},
    {kWmSetText, 2, 0, "1 001\r\n\xB0\xA3\xBF\xF9 name\0with NUL"s},
    {kWmKeyDown, 2, kVkEnd, {}},
    {kAnswer, kFindWindow, 0xFFFFFFFF, std::string(kMaxPayload, '\xFF')},
};

}  // namespace

TEST(Framing, LayoutIsLengthCodeWindowParamPayload) {
    const auto bytes = wire({0x0A0B0C0D, 0x11223344, 0x55667788, "xyz"});
    // The length counts what follows it: three four-byte fields and the payload, 12 + 3 = 15, for
    // 19 bytes in all. Numbers go lowest byte first, so 0x0A0B0C0D becomes 0D 0C 0B 0A.
    const std::vector<std::uint8_t> expected = {15,   0,    0,    0,    0x0D, 0x0C, 0x0B,
                                                0x0A, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77,
                                                0x66, 0x55, 'x',  'y',  'z'};
    EXPECT_EQ(bytes, expected);
}

// However the stream is cut, the same frames come out, payload bytes unchanged.
TEST(Framing, FramesSurviveAnySplitOfTheStream) {
    std::vector<std::uint8_t> stream;
    for (const Frame& f : kSamples) {
        const auto bytes = wire(f);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Pieces of 1 and 3 bytes cut through the length field itself; 16 is exactly the first sample,
    // 4 + 12 bytes with no payload, so that cut falls between two frames.
    for (const std::size_t piece :
         {stream.size(), std::size_t(1), std::size_t(3), std::size_t(16), std::size_t(4097)}) {
        SCOPED_TRACE(piece);
        FrameReader reader;
        std::vector<Frame> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The last piece is usually shorter, and subspan must not reach past the end of the
            // stream.
            reader.Feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
            for (Frame& f : readAll(reader))
                got.push_back(std::move(f));
        }
        EXPECT_EQ(got, kSamples);
        EXPECT_EQ(reader.Pending(), 0u);
    }
}

TEST(Framing, IncompleteFrameWaitsForMore) {
    const auto bytes = wire(kSamples[1]);
    FrameReader reader;
    reader.Feed(std::span(bytes).first(bytes.size() - 1));
    Frame f;
    // NeedMore must leave the bytes already fed in the reader, since the single byte fed next has
    // to complete the same frame.
    EXPECT_EQ(reader.Next(f), FrameReader::Status::NeedMore);
    reader.Feed(std::span(bytes).last(1));
    EXPECT_EQ(reader.Next(f), FrameReader::Status::Frame);
    EXPECT_EQ(f, kSamples[1]);
}

TEST(Framing, OversizedPayloadIsNotEncoded) {
    EXPECT_FALSE(EncodeFrame({kWmSetText, 1, 0, std::string(kMaxPayload + 1, 'a')}).has_value());
}

// A length outside 12 .. 12 + kMaxPayload is garbage, found from the first four bytes, and the
// reader stays broken whatever follows.
TEST(Framing, ImpossibleLengthBreaksTheReaderForGood) {
    // A length of 11 is one too small for the three fields. "GET " read lowest byte first is
    // 0x20544547, far above the limit. The first and third entries hold only the length, so the
    // reader must refuse without waiting for more.
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {0, 0, 0, 0},
        {11, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {0x0D, 0x00, 0x01, 0x00},  // 12 + kMaxPayload + 1
        {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'},
    };
    for (const auto& bytes : garbage) {
        FrameReader reader;
        reader.Feed(bytes);
        Frame f;
        EXPECT_EQ(reader.Next(f), FrameReader::Status::Broken);
        // A valid frame does not revive the reader; its bytes are dropped, which is why Pending
        // stays 0.
        reader.Feed(wire(kSamples[0]));
        EXPECT_EQ(reader.Next(f), FrameReader::Status::Broken);
        EXPECT_EQ(reader.Pending(), 0u);
    }
}

TEST(Framing, FindPayloadCarriesClassAndCaption) {
    const std::string payload = EncodeFindPayload("TDebugSu", "除錯視窗");
    const auto names = DecodeFindPayload(payload);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->first, "TDebugSu");
    EXPECT_EQ(names->second, "除錯視窗");

    const auto empty = DecodeFindPayload(EncodeFindPayload("", ""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->first.empty() && empty->second.empty());

    EXPECT_FALSE(DecodeFindPayload("abc").has_value());
    // The leading length says 9 but only the 8 bytes of TDebugSu follow. The "abc" above is too
    // short even for the length.
    EXPECT_FALSE(DecodeFindPayload("\x09\0\0\0TDebugSu"s).has_value());  // class runs past end
}

namespace {

// A viewer-like table: top-level "TDebugSu" with three children, and a second top-level window.
struct Desk {
    // Members are initialised in declaration order, so the table must come first and a parent
    // before its children. That order also sets the sibling order the tests expect.
    WindowTable table;
    std::uint32_t viewer = table.CreateWindow("TDebugSu", "除錯視窗");
    std::uint32_t panel = table.CreateWindow("TPanel", "", viewer);
    std::uint32_t inner = table.CreateWindow("TMemo", "", panel);
    std::uint32_t memo = table.CreateWindow("TMemo", "", viewer);
    std::uint32_t other = table.CreateWindow("TDebugSu", "other");
    std::uint32_t last = table.CreateWindow("TButton", "", viewer);

    // Sends one request and returns the param of its answer, checking that the answer's window
    // field repeats the request code. Posted keys get no answer, so they must go to Handle
    // directly.
    std::uint32_t ask(std::uint32_t code, std::uint32_t window, std::uint32_t param,
                      std::string payload = {}) {
        const auto reply = table.Handle({code, window, param, std::move(payload)});
        EXPECT_EQ(reply.kind, WindowTable::Reply::Kind::Answer);
        EXPECT_EQ(reply.answer.code, kAnswer);
        EXPECT_EQ(reply.answer.window, code);
        return reply.answer.param;
    }
    std::uint32_t find(std::string_view cls, std::string_view caption) {
        return ask(kFindWindow, 0, 0, EncodeFindPayload(cls, caption));
    }
};

}  // namespace

TEST(WindowTable, FindsTopLevelWindowsByExactClassAndCaption) {
    Desk d;
    EXPECT_EQ(d.find("TDebugSu", "除錯視窗"), d.viewer);
    EXPECT_EQ(d.find("TDebugSu", "other"), d.other);
    EXPECT_EQ(d.find("TDebugSu", "除錯視窗 "), 0u);
    EXPECT_EQ(d.find("TDebugSu", "\xB0\xA3\xBF\xF9\xB5\xF8\xB5\xA1"), 0u);  // another encoding
    EXPECT_EQ(d.find("tdebugsu", "除錯視窗"), 0u);
    EXPECT_EQ(d.find("TMemo", ""), 0u);  // children are not top-level windows
}

TEST(WindowTable, WalksDirectChildrenInOrder) {
    Desk d;
    std::vector<std::uint32_t> walk;
    // kGwChild gives the first child and kGwHwndNext each following sibling, until 0 says there is
    // none. The inner memo is a grandchild and must not turn up, and last is reached although
    // another top-level window was created before it.
    for (std::uint32_t w = d.ask(kGetWindow, d.viewer, kGwChild); w != 0;
         w = d.ask(kGetWindow, w, kGwHwndNext))
        walk.push_back(w);
    EXPECT_EQ(walk, (std::vector{d.panel, d.memo, d.last}));
    EXPECT_EQ(d.ask(kGetWindow, d.panel, kGwChild), d.inner);
    EXPECT_EQ(d.ask(kGetWindow, d.inner, kGwHwndNext), 0u);
    EXPECT_EQ(d.ask(kGetWindow, d.viewer, kGwHwndNext), d.other);  // top-level siblings
    EXPECT_EQ(d.ask(kGetWindow, d.viewer, 3), 0u);                 // unknown relation
    EXPECT_EQ(d.ask(kGetWindow, 99, kGwChild), 0u);
    // An unknown parent creates nothing and yields 0, the same value that means "no window" in
    // answers.
    EXPECT_EQ(d.table.CreateWindow("TMemo", "", 99), 0u);
}

TEST(WindowTable, AnswersClassNames) {
    Desk d;
    // Calls Handle itself because ask returns only the param, and the name travels in the payload.
    const auto reply = d.table.Handle({kGetClassName, d.memo, 0, {}});
    EXPECT_EQ(reply.answer.param, 1u);
    EXPECT_EQ(reply.answer.payload, "TMemo");
    EXPECT_EQ(d.ask(kGetClassName, 0, 0), 0u);
    EXPECT_EQ(d.ask(kGetClassName, 99, 0), 0u);
}

TEST(WindowTable, SetTextReplacesTextBeforeAnswering) {
    Desk d;
    std::vector<std::pair<std::uint32_t, std::string>> seen;
    // The handler runs inside Handle, so d and seen, captured by reference, are still alive
    // whenever it is called.
    d.table.OnSetText([&](std::uint32_t w, std::string_view t) {
        EXPECT_EQ(d.table.Text(w), t);  // already taken when the handler runs
        seen.emplace_back(w, std::string(t));
    });
    EXPECT_EQ(d.ask(kWmSetText, d.memo, 0, "1 001\r\nfirst"), 1u);
    EXPECT_EQ(d.ask(kWmSetText, d.memo, 0, "1 001\r\nsecond"), 1u);
    EXPECT_EQ(d.ask(kWmSetText, 99, 0, "lost"), 0u);
    EXPECT_EQ(d.table.Text(d.memo), "1 001\r\nsecond");
    // Three texts were sent, but the one for window 99 was answered 0 and never reached the
    // handler. Stopping here on a wrong count keeps seen[0] within bounds.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair{d.memo, "1 001\r\nfirst"s}));

    // A top-level window's text is its caption.
    EXPECT_EQ(d.ask(kWmSetText, d.viewer, 0, "renamed"), 1u);
    EXPECT_EQ(d.find("TDebugSu", "除錯視窗"), 0u);
    EXPECT_EQ(d.find("TDebugSu", "renamed"), d.viewer);
}

TEST(WindowTable, PostedKeysGetNoAnswerAndKeepTheirOrder) {
    Desk d;
    std::vector<std::uint32_t> keys;
    d.table.OnKey([&](std::uint32_t w, std::uint32_t m, std::uint32_t k) {
        EXPECT_EQ(w, d.memo);
        // Packs message and key into one number so that a single list shows both and their order:
        // 0x100 << 8 | 0x23 is 0x10023, End pressed.
        keys.push_back(m << 8 | k);
    });
    for (const auto& [m, k] : {std::pair{kWmKeyDown, kVkEnd},
                               {kWmKeyUp, kVkEnd},
                               {kWmKeyDown, kVkSpace},
                               {kWmKeyUp, kVkSpace}})
        EXPECT_EQ(d.table.Handle({m, d.memo, k, {}}).kind, WindowTable::Reply::Kind::None);
    // A key for an unknown window is dropped silently; had it reached the handler, both the window
    // check and the list of four would fail.
    EXPECT_EQ(d.table.Handle({kWmKeyDown, 99, kVkEnd, {}}).kind, WindowTable::Reply::Kind::None);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{0x10023, 0x10123, 0x10020, 0x10120}));
}

TEST(WindowTable, RejectsWhatIsNotARequest) {
    Desk d;
    // The last frame has a known code, but its two-byte payload cannot be decoded. That is
    // rejected, unlike a well-formed search without a match, which is answered with 0.
    for (const Frame& f :
         {Frame{kAnswer, kFindWindow, 1, {}}, Frame{0, 0, 0, {}},
          Frame{0x0010 /* WM_CLOSE */, d.viewer, 0, {}}, Frame{kFindWindow, 0, 0, "ab"}}) {
        EXPECT_EQ(d.table.Handle(f).kind, WindowTable::Reply::Kind::Reject);
    }
}

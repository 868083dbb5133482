// The in-process gzip engine judged against the real gzip program on the same inputs.
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

#include <random>

using namespace pakscope;
using fixtures::Bytes;
using fixtures::text;

namespace {

struct ToolRun {
    bool ok = false;
    Bytes out;
};

// `gzip` with the given arguments, input on stdin. Exit 2 (trailing garbage ignored) is success.
ToolRun runGzip(const QStringList& args, const Bytes& input) {
    QProcess p;
    p.start("gzip", args);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(reinterpret_cast<const char*>(input.data()), qint64(input.size()));
    p.closeWriteChannel();
    QByteArray out;
    while (!p.waitForFinished(100))
        out += p.readAllStandardOutput();
    out += p.readAllStandardOutput();
    ToolRun r;
    r.ok = p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || p.exitCode() == 2);
    r.out.assign(out.begin(), out.end());
    return r;
}

Bytes gzipOf(const Bytes& data) {
    return runGzip({"-n", "-c"}, data).out;
}

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b)
        x = std::uint8_t(gen());
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes gunzipWithEngine(const Bytes& in, StreamResult& result) {
    Bytes out;
    result = GunzipBytes(in, [&](std::span<const std::uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

}  // namespace

TEST(GzipEngine, DecompressesAsTheGzipProgramJudges) {
    const Bytes hello = text("hello, world\n");
    const Bytes big = randomBytes(1 << 20, 7);
    const Bytes one = gzipOf(hello);
    const Bytes bigGz = gzipOf(big);
    const Bytes emptyGz = gzipOf({});

    Bytes badCrc = one;
    badCrc[badCrc.size() - 8] ^= 0x01;
    Bytes badSize = one;
    badSize[badSize.size() - 4] ^= 0x01;
    Bytes badFlags = one;
    badFlags[3] = 0xE0;

    struct Case {
        const char* name;
        Bytes input;
    };
    std::vector<Case> cases = {
        {"empty input", {}},
        {"one byte", {0x1F}},
        {"not gzip", text("plain text, no gzip here")},
        {"empty member", emptyGz},
        {"one member", one},
        {"1 MiB random", bigGz},
        {"three members", cat({one, emptyGz, gzipOf(text("second"))})},
        {"trailing zeros", cat({one, Bytes(100, 0)})},
        {"trailing garbage", cat({one, text("garbage after the end")})},
        {"zeros then magic", cat({one, {0, 0, 0x1F, 0x8B}})},
        {"trailing lone 1F", cat({one, {0x1F}})},
        {"trailing magic only", cat({one, {0x1F, 0x8B}})},
        {"trailing magic and junk", cat({one, text("\x1f\x8bjunkjunkjunkjunk")})},
        {"bad crc", badCrc},
        {"bad length", badSize},
        {"reserved flags", badFlags},
        {"bad crc in second member", cat({one, badCrc})},
    };
    for (std::size_t cut : {std::size_t(1), std::size_t(5), std::size_t(10), std::size_t(12),
                            one.size() - 8, one.size() - 1}) {
        cases.push_back({"short member", Bytes(one.begin(), one.begin() + std::ptrdiff_t(cut))});
    }
    cases.push_back({"big cut in the middle", Bytes(bigGz.begin(), bigGz.begin() + 500000)});

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.input.size()) + " bytes)");
        const ToolRun tool = runGzip({"-dc"}, c.input);
        StreamResult result;
        const Bytes ours = gunzipWithEngine(c.input, result);
        EXPECT_EQ(result.ok(), tool.ok) << DescribeStream(result);
        if (tool.ok && result.ok()) {
            EXPECT_EQ(ours, tool.out);
        }
    }
}

TEST(GzipEngine, CompressesDeterministicallyIntoStreamsGzipAccepts) {
    for (const Bytes& input : {Bytes{}, text("a"), randomBytes(300000, 3), Bytes(1 << 20, 'z')}) {
        SCOPED_TRACE(input.size());
        const Bytes packed = GzipBytes(input);
        ASSERT_GE(packed.size(), 18u);
        // No name, time 0, OS byte 3 (Unix): the same input always gives the same bytes.
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 10),
                  (Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}));
        EXPECT_EQ(GzipBytes(input), packed);
        EXPECT_TRUE(runGzip({"-t"}, packed).ok);
        EXPECT_EQ(runGzip({"-dc"}, packed).out, input);
    }
}

TEST(GzipEngine, StopsAtTheCapWithoutInflatingTheRest) {
    // 64 MiB of zeros packs into about 64 KiB; a cap of 1 MiB keeps exactly that much.
    const Bytes bomb = GzipBytes(Bytes(64u << 20, 0));
    const GunzipBuffer capped = GunzipToBuffer(bomb, 1u << 20);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.result.status, StreamStatus::Stopped);
    EXPECT_EQ(capped.bytes.size(), 1u << 20);
    EXPECT_LT(capped.result.bytesOut, 2u << 20);

    const GunzipBuffer whole = GunzipToBuffer(GzipBytes(text("small")), 1u << 20);
    EXPECT_TRUE(whole.result.ok());
    EXPECT_FALSE(whole.capped);
    EXPECT_EQ(whole.bytes, text("small"));
}

TEST(GzipEngine, ReportsAReadErrorAndPassesTheWritersStop) {
    const StreamReader failing = [](std::span<std::uint8_t>) -> std::int64_t { return -1; };
    EXPECT_EQ(GunzipStream(failing, [](auto) { return true; }).status, StreamStatus::ReadFailed);
    EXPECT_EQ(GzipStream(failing, [](auto) { return true; }).status, StreamStatus::ReadFailed);

    const Bytes packed = GzipBytes(randomBytes(1 << 20, 9));
    EXPECT_EQ(GunzipBytes(packed, [](auto) { return false; }).status, StreamStatus::Stopped);
}

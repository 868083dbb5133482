// The in-process gzip engine judged against the real gzip program on the same inputs.
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

#include <zlib.h>

#include <random>
#include <string>
#include <string_view>

using namespace pakscope;
using fixtures::Bytes;
using fixtures::text;

namespace {

// What one run of the gzip program gave; out is filled even when ok is false, so check ok before
// trusting it.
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
    // gzip reads stdin to its end, so without this close it would wait for more input and never
    // exit.
    p.closeWriteChannel();
    QByteArray out;
    // Output is gathered in slices of 100 ms while the program runs; the read after the loop takes
    // what arrived in the last slice.
    while (!p.waitForFinished(100))
        out += p.readAllStandardOutput();
    out += p.readAllStandardOutput();
    ToolRun r;
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    r.ok = p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || p.exitCode() == 2);
    r.out.assign(out.begin(), out.end());
    return r;
}

// With -n the header holds no name or time and is exactly ten bytes, which withHeaderCrc and the
// damaged headers below count on.
Bytes gzipOf(const Bytes& data) {
    return runGzip({"-n", "-c"}, data).out;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes everywhere. Such
// bytes hardly compress, so a member made of them stays about as large as its input.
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

// The two ways into the decompression: a reader handing out pieces, and the stream held whole.
enum class Path { Streaming, Whole };

// Returns whatever was written before the end or the failure, so callers must look at result for
// the verdict. Both paths share one writer, which makes their outputs directly comparable.
Bytes gunzipWithEngine(Path path, const Bytes& in, StreamResult& result) {
    Bytes out;
    const StreamWriter keep = [&](std::span<const std::uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    };
    if (path == Path::Whole) {
        result = Gunzipper().run(in, keep);
        return out;
    }
    std::size_t pos = 0;
    result = GunzipStream(
        [&](std::span<std::uint8_t> buffer) -> std::int64_t {
            // Once pos reaches the end n is 0, and a return of 0 tells the engine that the input
            // is over.
            const std::size_t n = std::min(buffer.size(), in.size() - pos);
            std::copy_n(in.begin() + std::ptrdiff_t(pos), n, buffer.begin());
            pos += n;
            return std::int64_t(n);
        },
        keep);
    return out;
}

// Overwrites four bytes in place and never grows b, so at + 4 must not pass its end. A value of
// 1000 is stored as E8 03 00 00.
void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
}

// A member with a header CRC (FLG bit 1) over `data`'s member, right or wrong.
Bytes withHeaderCrc(const Bytes& member, bool right) {
    // Works only for a member with a plain ten-byte header, since the two CRC bytes go in right
    // after it and the deflate data follows.
    Bytes out(member.begin(), member.begin() + 10);
    // The flag has to be set before the CRC is taken, because the sum covers the flag byte as
    // well.
    out[3] |= 0x02;
    // The header CRC is the low 16 bits of the CRC-32, low byte first. The wrong one differs in
    // its lowest bit alone.
    const std::uint32_t crc = std::uint32_t(crc32(0, out.data(), 10)) ^ (right ? 0 : 1);
    out.push_back(std::uint8_t(crc));
    out.push_back(std::uint8_t(crc >> 8));
    out.insert(out.end(), member.begin() + 10, member.end());
    return out;
}

// zlib's own gzip member at level 6, for its size.
std::size_t zlibLevel6Size(const Bytes& input) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer, so its size
    // compares fairly with that of GzipBytes.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A buffer of deflateBound bytes is enough for a single call with Z_FINISH to reach
    // Z_STREAM_END.
    Bytes out(deflateBound(&z, uLong(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = uInt(input.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    const std::size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

// Words of a made-up language: a vocabulary of 800 words of one to three syllables, picked
// with the skew of real text (the k-th most common word about 1/k as often), in sentences.
Bytes textLike(std::size_t size, unsigned seed) {
    // Each syllable has two letters, so words run from two to six letters and are never empty;
    // capitalising the first letter below depends on that.
    static constexpr std::string_view kSyllables[] = {"ka", "to", "ri", "en", "mo", "sa", "lu",
                                                      "ne", "ph", "on", "ga", "me", "st", "ar",
                                                      "el", "in", "qu", "be", "do", "fi"};
    std::mt19937 gen(seed);
    std::vector<std::string> words;
    std::vector<double> weights;
    for (int k = 0; k < 800; ++k) {
        std::string w;
        for (unsigned j = 0, n = 1 + gen() % 3; j < n; ++j)
            w += kSyllables[gen() % std::size(kSyllables)];
        words.push_back(w);
        weights.push_back(1.0 / (k + 1));
    }
    // The standard leaves the algorithm of this distribution open, so another standard library may
    // give other text for the same seed. Tests should compare sizes or round trips, not fixed
    // bytes.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    Bytes b;
    for (int inSentence = 0; b.size() < size;) {
        std::string w = words[pick(gen)];
        if (inSentence == 0) w[0] = char(w[0] - 'a' + 'A');
        b.insert(b.end(), w.begin(), w.end());
        // A sentence has at least five words; from the fifth on, each word ends it with a chance
        // of one in eight.
        if (++inSentence > 4 && gen() % 8 == 0) {
            b.push_back('.');
            b.push_back(gen() % 4 == 0 ? '\n' : ' ');
            inSentence = 0;
        } else {
            if (gen() % 12 == 0) b.push_back(',');
            b.push_back(' ');
        }
    }
    // The loop stops at or past size, so this only trims, perhaps in the middle of a word.
    b.resize(size);
    return b;
}

// 16-bit pixels: smooth gradients, flat shapes and a little noise, as a phone's screens hold.
Bytes pictureLike(int width, int height, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Tiles of 40 by 30 pixels, one in three along each row and column filled with a flat
            // colour, the rest left to the gradients.
            const bool box = (x / 40 + y / 30) % 3 == 0;
            unsigned r = box ? 31 : unsigned(x * 31 / width);
            unsigned g = box ? 10 : unsigned(y * 63 / height);
            unsigned bl = box ? 4 : unsigned((x + y) * 31 / (width + height));
            // A quarter of the pixels get 0 to 2 added to green. The gradient reaches 62 at most,
            // so the mask matters only for 62 + 2, which wraps to 0 instead of spilling into red.
            if (gen() % 4 == 0) g = (g + gen() % 3) & 63;
            // Red takes five bits, green six and blue five. The top left pixel without noise is
            // 31, 10, 4, which makes 0xF944 and is stored as 44 F9.
            const unsigned pixel = (r << 11) | (g << 5) | bl;
            b.push_back(std::uint8_t(pixel));
            b.push_back(std::uint8_t(pixel >> 8));
        }
    }
    return b;
}

// The parameter picks the way into the engine, so each TEST_P below runs once per path.
class GzipEnginePaths : public ::testing::TestWithParam<Path> {};

}  // namespace

TEST_P(GzipEnginePaths, DecompressesAsTheGzipProgramJudges) {
    const Bytes hello = text("hello, world\n");
    const Bytes big = randomBytes(1 << 20, 7);
    const Bytes one = gzipOf(hello);
    const Bytes bigGz = gzipOf(big);
    const Bytes emptyGz = gzipOf({});

    Bytes badCrc = one;
    // A member ends with four bytes of CRC and four of length, low byte first. This flips a bit of
    // the CRC; the next flips one of the length, turning 13 into 12.
    badCrc[badCrc.size() - 8] ^= 0x01;
    Bytes badSize = one;
    badSize[badSize.size() - 4] ^= 0x01;
    Bytes badFlags = one;
    // Sets the three flag bits the gzip format reserves, which a decoder must refuse.
    badFlags[3] = 0xE0;

    struct Case {
        const char* name;
        Bytes input;
    };
    // No verdict is written down here: the gzip program is asked about each input in the loop
    // below, so a new case needs only a name and its bytes.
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
        {"small member then larger", cat({gzipOf(text("a")), one})},
        {"header crc", withHeaderCrc(one, true)},
        {"bad header crc", withHeaderCrc(one, false)},
        {"length claims more",
         [&] {
             Bytes b = one;
             // The member inflates to 13 bytes but claims 1000, so trusting the claim for the
             // output size would go wrong.
             putLe32(b, b.size() - 4, 1000);
             return b;
         }()},
    };
    // The cuts fall inside the header (1 and 5), right after it (10), in the deflate data (12),
    // before the trailer, and one byte short of the end.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), std::size_t(10), std::size_t(12),
                            one.size() - 8, one.size() - 1}) {
        cases.push_back({"short member", Bytes(one.begin(), one.begin() + std::ptrdiff_t(cut))});
    }
    // Random bytes do not shrink, so the member is over 1 MiB long and 500000 lands well inside
    // its data.
    cases.push_back({"big cut in the middle", Bytes(bigGz.begin(), bigGz.begin() + 500000)});

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.input.size()) + " bytes)");
        const ToolRun tool = runGzip({"-dc"}, c.input);
        StreamResult result;
        const Bytes ours = gunzipWithEngine(GetParam(), c.input, result);
        EXPECT_EQ(result.ok(), tool.ok) << DescribeStream(result);
        // Output is compared only when both accept the stream; after a failure the two may have
        // written different amounts.
        if (tool.ok && result.ok()) {
            EXPECT_EQ(ours, tool.out);
        }
        if (GetParam() == Path::Whole) {
            // Held whole, a stream gets the account the streaming path gives of it.
            StreamResult streamed;
            EXPECT_EQ(ours, gunzipWithEngine(Path::Streaming, c.input, streamed));
            EXPECT_EQ(result.status, streamed.status);
            EXPECT_EQ(result.detail, streamed.detail);
            EXPECT_EQ(result.bytesIn, streamed.bytesIn);
            EXPECT_EQ(result.bytesOut, streamed.bytesOut);
            EXPECT_EQ(result.members, streamed.members);
            EXPECT_EQ(result.trailing, streamed.trailing);
        }
    }
}

// A bomb stops at the cap on either path, whatever its length field claims: the truth, less
// than the member holds, or far more.
TEST_P(GzipEnginePaths, StopsABombAtTheCapWhateverItsLengthClaims) {
    const Bytes bomb = GzipBytes(Bytes(64u << 20, 0));
    for (const std::uint32_t claim : {std::uint32_t(64u << 20), 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(claim);
        Bytes input = bomb;
        putLe32(input, input.size() - 4, claim);
        Bytes kept;
        // The piece is kept before the size is checked, so kept may pass 1 MiB by part of a piece.
        // The streaming path has no other limit than this refusal.
        const StreamWriter keep = [&](std::span<const std::uint8_t> piece) {
            kept.insert(kept.end(), piece.begin(), piece.end());
            return kept.size() < (1u << 20);
        };
        std::size_t pos = 0;
        const StreamResult r =
            GetParam() == Path::Whole
                ? Gunzipper().run(input, keep, 1u << 20)
                : GunzipStream(
                      [&](std::span<std::uint8_t> buffer) -> std::int64_t {
                          const std::size_t n = std::min(buffer.size(), input.size() - pos);
                          std::copy_n(input.begin() + std::ptrdiff_t(pos), n, buffer.begin());
                          pos += n;
                          return std::int64_t(n);
                      },
                      keep);
        EXPECT_EQ(r.status, StreamStatus::Stopped);
        // The bound is twice the cap, not the cap itself: the engine may have inflated somewhat
        // more than was wanted, but nowhere near 64 MiB.
        EXPECT_LT(r.bytesOut, 2u << 20);
        EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](auto b) { return b == 0; }));
    }
}

// The names become the last part of each test's name, for use in a filter; gtest allows only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Both, GzipEnginePaths, ::testing::Values(Path::Streaming, Path::Whole),
                         [](const auto& info) {
                             return info.param == Path::Whole ? "Whole" : "Streaming";
                         });

TEST(GzipEngine, OneGunzipperServesStreamsHeldWholeAndStreamedInTurn) {
    // The room a member gets never decides the verdict: too little room streams instead.
    const Bytes plain = randomBytes(300000, 5);
    // The two members differ in size on purpose: with a room of 10 the 4 bytes of the first fit
    // and the 300000 of the second do not, and with 0 neither fits.
    const Bytes two = cat({GzipBytes(text("head")), GzipBytes(plain)});
    // One object serves all three rounds, so anything left over from one run would show in the
    // next.
    Gunzipper g;
    for (const std::uint64_t room : {kWholeMember, std::uint64_t(10), std::uint64_t(0)}) {
        SCOPED_TRACE(room);
        Bytes out;
        const StreamResult r = g.run(
            two,
            [&](std::span<const std::uint8_t> piece) {
                EXPECT_LE(piece.size(), kStreamPiece);
                out.insert(out.end(), piece.begin(), piece.end());
                return true;
            },
            room);
        EXPECT_TRUE(r.ok()) << DescribeStream(r);
        EXPECT_EQ(r.members, 2u);
        EXPECT_EQ(r.bytesIn, two.size());
        EXPECT_EQ(out, cat({text("head"), plain}));
    }
}

TEST(GzipEngine, CompressesDeterministicallyIntoStreamsGzipAccepts) {
    for (const Bytes& input :
         {Bytes{}, text("a"), randomBytes(300000, 3), Bytes(1 << 20, 'z'), textLike(200000, 4)}) {
        SCOPED_TRACE(input.size());
        const Bytes packed = GzipBytes(input);
        // Ten header bytes and eight of trailer are the least a member can have. This must be an
        // ASSERT, since the next check reads the first ten bytes.
        ASSERT_GE(packed.size(), 18u);
        // No name, time 0, OS byte 3 (Unix): the same input always gives the same bytes.
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 10),
                  (Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}));
        EXPECT_EQ(GzipBytes(input), packed);
        EXPECT_TRUE(runGzip({"-t"}, packed).ok);
        EXPECT_EQ(runGzip({"-dc"}, packed).out, input);
    }
}

TEST(GzipEngine, PacksAboutAsSmallAsZlibAtLevel6) {
    const Bytes text = textLike(1 << 20, 11);
    const Bytes smallText = textLike(20000, 13);
    const Bytes picture = pictureLike(480, 640, 12);
    for (const Bytes* input : {&text, &smallText, &picture}) {
        SCOPED_TRACE(input->size());
        const std::size_t zlibSize = zlibLevel6Size(*input);
        const std::size_t ours = GzipBytes(*input).size();
        // Allows one percent over zlib, so a small change in the matching passes and a real loss
        // of compression does not.
        EXPECT_LE(double(ours), double(zlibSize) * 1.01) << ours << " against " << zlibSize;
        EXPECT_LT(ours, input->size() / 2);  // the inputs do compress
    }
}

TEST(GzipEngine, StopsAtTheCapWithoutInflatingTheRest) {
    // 64 MiB of zeros packs into about 64 KiB; a cap of 1 MiB keeps exactly that much.
    const Bytes bomb = GzipBytes(Bytes(64u << 20, 0));
    const GunzipBuffer capped = GunzipToBuffer(bomb, 1u << 20);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.result.status, StreamStatus::Stopped);
    // The kept bytes are cut to the cap exactly, while bytesOut counts what the engine produced
    // and may be larger.
    EXPECT_EQ(capped.bytes.size(), 1u << 20);
    EXPECT_LT(capped.result.bytesOut, 2u << 20);

    const GunzipBuffer whole = GunzipToBuffer(GzipBytes(text("small")), 1u << 20);
    EXPECT_TRUE(whole.result.ok());
    EXPECT_FALSE(whole.capped);
    EXPECT_EQ(whole.bytes, text("small"));
}

TEST(GzipEngine, ReportsAReadErrorAndPassesTheWritersStop) {
    // A negative count from a reader means the read failed, unlike 0, which ends the input; both
    // directions have to report it.
    const StreamReader failing = [](std::span<std::uint8_t>) -> std::int64_t { return -1; };
    EXPECT_EQ(GunzipStream(failing, [](auto) { return true; }).status, StreamStatus::ReadFailed);
    EXPECT_EQ(GzipStream(failing, [](auto) { return true; }).status, StreamStatus::ReadFailed);

    const Bytes packed = GzipBytes(randomBytes(1 << 20, 9));
    // The stream itself is sound, so Stopped can come only from the writer refusing its first
    // piece.
    EXPECT_EQ(GunzipBytes(packed, [](auto) { return false; }).status, StreamStatus::Stopped);
}

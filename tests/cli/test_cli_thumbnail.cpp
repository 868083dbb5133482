// pakscope-cli thumbnail as a file manager runs it: a PNG of at most N x N pixels of the
// package's picture or of the icon, exit status 0; 1 with a message when no thumbnail can be
// made; 2 for a wrong command line.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "viewer/pixel.h"
#include "viewer/png.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pakscope;
using fixtures::Bytes;

namespace {

// Fills a w x h picture with smooth gradients and a sine texture and returns its words low byte
// first. Both sizes must be at least 2, because w - 1 and h - 1 are divisors. The third channel
// stays within 127 - 120 = 7 and 127 + 120 = 247, so it does not wrap in a byte. The bytes carry
// no width, so the command has to find 240 from the pixels.
Bytes screen(int w, int h) {
    Bytes bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint16_t v = viewer::PixelWord(
                std::uint8_t(255 * x / (w - 1)), std::uint8_t(255 * y / (h - 1)),
                std::uint8_t(127 + 120 * std::sin(x / 13.0) * std::cos(y / 17.0)));
            bytes.push_back(std::uint8_t(v));
            bytes.push_back(std::uint8_t(v >> 8));
        }
    return bytes;
}

class CliThumbnail : public CliFolderTest {
protected:
    // The PNG written at `name`, read with its transparency.
    std::optional<viewer::RgbaPicture> written(const std::string& name) {
        const auto bytes = fixtures::readFile(path(name));
        // Holds nothing when the bytes cannot be read as a PNG, so callers must test the result
        // before using it.
        return viewer::ReadPngWithAlpha(bytes);
    }
};

}  // namespace

TEST_F(CliThumbnail, WritesThePictureOrTheIconAtMostNByN) {
    // Entry 1 is 16 pixels all of one value and must be passed over: the cases expect the
    // thumbnail to come from entry 2.
    const std::string pictures =
        write("p.mrp", fixtures::makePackage({{"icon.bmp", Bytes(32, 0)},
                                              {"screen.bmp", GzipBytes(screen(240, 180))}}));
    // Three bytes make no picture, so the command falls back to the icon, which shows the entry
    // count.
    const std::string plain = write("q.mrp", fixtures::makePackage({{"a.txt", {1, 2, 3}}}));
    struct Case {
        std::string package;
        std::vector<std::string> size;
        int width, height;
        std::string said;
    };
    // Without --size the limit is 128. The picture keeps its proportions: 240 x 180 at 128 gives a
    // height of 180 * 128 / 240 = 96. It is not enlarged, so 4096 leaves it at 240 x 180. The icon
    // is square and takes the size asked.
    const Case cases[] = {
        {pictures, {}, 128, 96, "(128 x 96, entry 2 at width 240)"},
        {pictures, {"--size", "64"}, 64, 48, "(64 x 48, entry 2 at width 240)"},
        {pictures, {"--size", "4096"}, 240, 180, "(240 x 180, entry 2 at width 240)"},
        {plain, {}, 128, 128, "(128 x 128, the icon with the entry count 1)"},
        {plain, {"--size", "48"}, 48, 48, "(48 x 48, the icon with the entry count 1)"},
    };
    // All cases write to the same t.png. Neighbouring cases expect different sizes, so a file left
    // over from the case before would fail the checks.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"thumbnail", c.package, path("t.png")};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const CliOutcome r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "wrote " + path("t.png") + " " + c.said + "\n");
        const auto png = written("t.png");
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, c.width);
        EXPECT_EQ(png->height, c.height);
    }
}

TEST_F(CliThumbnail, NothingMadeIsToldWithExitStatusOneAndNoFile) {
    const std::string text = write("text.mrp", fixtures::text("no package"));
    struct Case {
        std::string package, said;
    };
    // The three ways to fail early: a file that is no package, a path with nothing there, and the
    // path of an empty name, which exists but is no regular file.
    const Case cases[] = {
        {text, "pakscope-cli: " + text + ": not an MRP package\n"},
        {path("missing.mrp"),
         "pakscope-cli: " + path("missing.mrp") + ": cannot open: No such file or directory\n"},
        {path(""), "pakscope-cli: " + path("") + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        const CliOutcome r = runCli({"thumbnail", c.package, path("t.png")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.said);
        // No case here succeeds, so the file must be missing after each run, not even begun and
        // left empty.
        EXPECT_FALSE(std::filesystem::exists(path("t.png")));
    }
    // A target that cannot be written.
    const std::string pkg = write("p.mrp", fixtures::makePackage({{"a", {1}}}));
    // The package is sound and the command line well formed, so the failure can come only from the
    // target, and the status is 1 rather than 2.
    const CliOutcome r = runCli({"thumbnail", pkg, path("no/such/folder/t.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

TEST_F(CliThumbnail, WrongCommandLinesAreUsageErrors) {
    const std::string pkg = write("p.mrp", fixtures::makePackage({{"a", {1}}}));
    // The vector type is spelled out because a nested braced list has no type the loop could
    // deduce. 4097 is one more than the 4096 accepted above, and 12px checks that digits followed
    // by other text are refused rather than cut to 12.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"thumbnail", pkg},
             {"thumbnail", pkg, path("t.png"), "extra"},
             {"thumbnail", pkg, path("t.png"), "--size", "0"},
             {"thumbnail", pkg, path("t.png"), "--size", "4097"},
             {"thumbnail", pkg, path("t.png"), "--size", "12px"},
         }) {
        const CliOutcome r = runCli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage: pakscope-cli thumbnail PACKAGE OUT.png [--size N]"),
                  std::string::npos);
    }
    const CliOutcome help = runCli({"--help"});
    EXPECT_NE(help.out.find("pakscope-cli thumbnail PACKAGE OUT.png [--size N]\n"),
              std::string::npos);
}

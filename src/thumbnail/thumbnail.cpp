#include "thumbnail.h"

#include "entry/showentry.h"
#include "gzipbridge/engine.h"
#include "viewer/badge.h"
#include "viewer/png.h"
#include "viewer/scale.h"
#include "viewer/widthfinder.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace pakscope::thumbnail {

namespace {

// A ".bmp" entry and what it shows, as the index and the stream's length field tell it.
struct Candidate {
    std::size_t index = 0;
    std::uint64_t size = 0;
};

// The size an entry shows, as far as can be told without reading it: for gzip data the
// stream's length field (its last four bytes; the size modulo 4 GiB of the last member), else
// the length the index gives.
std::uint64_t toldSize(ByteSource& source, const EntryRecord& e) {
    std::array<std::uint8_t, 2> head{};
    std::array<std::uint8_t, 4> tail{};
    const std::uint64_t end = std::uint64_t(e.Offset) + e.Length;
    if (e.Length >= 18 && end <= source.size() && source.read(e.Offset, head) == head.size() &&
        LooksLikeGzip(head) && source.read(end - 4, tail) == tail.size())
        return std::uint64_t(tail[0]) | std::uint64_t(tail[1]) << 8 | std::uint64_t(tail[2]) << 16 |
               std::uint64_t(tail[3]) << 24;
    return e.Length;
}

std::vector<Candidate> pictureEntries(ByteSource& source, const LoadedPackage& pkg) {
    std::vector<Candidate> out;
    for (std::size_t k = 0; k < pkg.catalogue.count(); ++k)
        if (entry::IsPicture(pkg.name(k)))
            out.push_back({k, toldSize(source, pkg.catalogue.entries[k])});
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.size > b.size; });
    return out;
}

std::int32_t clampSide(std::int32_t side) {
    return std::clamp(side, 1, kMaxThumbnailSide);
}

viewer::RgbaPicture fitted(const viewer::RgbaPicture& picture, std::int32_t side) {
    const auto [w, h] = viewer::FitInside(picture.width, picture.height, side);
    if (w == picture.width && h == picture.height) return picture;
    return viewer::ScaleDown(picture, w, h);
}

}  // namespace

viewer::RgbaPicture IconThumbnail(std::size_t count, std::int32_t side) {
    const std::optional<viewer::RgbaPicture> icon = viewer::ReadPngWithAlpha(IconPng());
    if (!icon) return {};
    viewer::RgbaPicture picture = fitted(*icon, clampSide(side));
    // The plate stays inside the icon's rounded square, clear of its transparent corner.
    viewer::DrawNumberBadge(picture, count, picture.width * 10 / 128);
    return picture;
}

ThumbnailResult MakeThumbnail(ByteSource& source, std::int32_t side) {
    side = clampSide(side);
    ThumbnailResult result;
    const LoadedPackage pkg = ReadPackage(source);
    if (pkg.status != LoadStatus::Ok) {
        result.fault = pkg.status == LoadStatus::NotAPackage ? ThumbnailFault::NotAPackage
                                                             : ThumbnailFault::CannotOpen;
        return result;
    }
    Thumbnail& t = result.thumbnail;
    t.entries = pkg.catalogue.count();
    std::uint64_t spent = 0;
    std::size_t tries = 0;
    std::set<std::pair<std::uint32_t, std::uint32_t>> tried;  // entries over the same bytes
    for (const Candidate& c : pictureEntries(source, pkg)) {
        const EntryRecord& e = pkg.catalogue.entries[c.index];
        if (!tried.insert({e.Offset, e.Length}).second) continue;
        if (spent >= kThumbnailBudget || tries == kThumbnailTries) {
            t.leftUntried = true;
            break;
        }
        ++tries;
        const entry::EntryView view =
            entry::ShowEntry(source, e.Offset, e.Length, pkg.name(c.index), true,
                             std::min(kThumbnailEntryCap, kThumbnailBudget - spent));
        spent += view.bytes->size();
        // A bomb, a stream that does not decompress or an entry too large for the bound is
        // passed over: what the window would show of it is not the picture.
        if (view.cut || view.failed) continue;
        const viewer::WidthRanking ranking = viewer::FindWidths(*view.bytes);
        if (!ranking.confident || ranking.candidates.empty()) continue;
        const std::int32_t width = ranking.candidates.front().width;
        const std::optional<viewer::Picture> picture = viewer::PixelsToPicture(*view.bytes, width);
        if (!picture) continue;
        t.source = ThumbnailSource::Picture;
        t.entry = c.index + 1;
        t.width = width;
        t.picture = fitted(viewer::WithAlpha(*picture), side);
        return result;
    }
    t.source = ThumbnailSource::Icon;
    t.picture = IconThumbnail(t.entries, side);
    if (t.picture.rgba.empty()) result.fault = ThumbnailFault::NoPicture;
    return result;
}

ThumbnailResult MakeThumbnail(const std::filesystem::path& path, std::int32_t side) {
    ThumbnailResult result;
    const auto file = FileSource::open(path, &result.openError);
    if (!file) {
        result.fault = ThumbnailFault::CannotOpen;
        return result;
    }
    return MakeThumbnail(*file, side);
}

}  // namespace pakscope::thumbnail

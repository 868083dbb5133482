// Drawing raw pixel entries of 64 KiB, 1 MiB and 16 MiB at widths 16 and 256, from the
// test picture, as a click on a ".bmp" entry or a width change does.
#include "viewer/bitmap.h"
#include "viewer/replot.h"
#include "viewer/widthfinder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pakscope::viewer;

std::vector<std::uint8_t> entryBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 131 + 7);
    return bytes;
}

void BM_DrawPixels(benchmark::State& state) {
    const auto data = entryBytes(std::size_t(state.range(0)));
    const auto width = std::int32_t(state.range(1));
    ViewBitmap view;
    for (auto _ : state) {
        ResetViewBitmap(view);
        DrawPixels(view, data, std::uint32_t(data.size()), width);
        benchmark::DoNotOptimize(view.image().constBits());
    }
    state.SetLabel(std::to_string(data.size() / 1024) + " KiB at width " + std::to_string(width));
}
BENCHMARK(BM_DrawPixels)
    ->ArgsProduct({{64 << 10, 1 << 20, 16 << 20}, {16, 256}})
    ->Unit(benchmark::kMicrosecond);

// The test picture alone, the fixed part of every drawing.
void BM_ResetViewBitmap(benchmark::State& state) {
    ViewBitmap view;
    for (auto _ : state) {
        ResetViewBitmap(view);
        benchmark::DoNotOptimize(view.image().constBits());
    }
}
BENCHMARK(BM_ResetViewBitmap)->Unit(benchmark::kMicrosecond);

// A width change: the kept copy is redrawn.
void BM_Replot(benchmark::State& state) {
    ReplotState replot;
    replot.keep(entryBytes(std::size_t(state.range(0))));
    ViewBitmap view;
    for (auto _ : state) {
        replot.Replot(view, std::int32_t(state.range(1)));
        benchmark::DoNotOptimize(view.image().constBits());
    }
}
BENCHMARK(BM_Replot)->ArgsProduct({{1 << 20}, {16, 256}})->Unit(benchmark::kMicrosecond);

// The width finder on 256 KiB of pixels (a smooth picture 320 wide), over all 1024 widths:
// a click on a ".bmp" entry may run it. At 16 MiB it looks at the first 4 MiB only, so the
// time stays near the 256 KiB one.
void BM_FindWidths(benchmark::State& state) {
    const std::size_t width = 320;
    std::vector<std::uint8_t> bytes(std::size_t(state.range(0)));
    for (std::size_t k = 0; k < bytes.size() / 2; ++k) {
        const std::size_t x = k % width;
        const std::size_t y = k / width;
        const auto v =
            std::uint16_t((x / 10) << 11 | ((y / 4) & 0x3F) << 5 | ((x + y) / 20 & 0x1F));
        bytes[2 * k] = std::uint8_t(v);
        bytes[2 * k + 1] = std::uint8_t(v >> 8);
    }
    for (auto _ : state) {
        const WidthRanking r = FindWidths(bytes);
        benchmark::DoNotOptimize(r.candidates.data());
    }
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB");
}
BENCHMARK(BM_FindWidths)->Arg(256 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

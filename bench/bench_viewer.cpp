// Drawing raw pixel entries of 64 KiB, 1 MiB and 16 MiB at widths 16 and 256, from the
// test picture, as a click on a ".bmp" entry or a width change does.
#include "viewer/bitmap.h"
#include "viewer/replot.h"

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

}  // namespace

BENCHMARK_MAIN();

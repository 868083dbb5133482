// Hex dump throughput: the line builder into a sink that drops the lines, and the chunked
// text writer with either character column (the command line uses the ASCII one), over 1 MiB
// and 64 MiB of random bytes.

#include "hexdump/hexdump.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using pakscope::hexdump::CharColumn;
using pakscope::hexdump::HexDump;
using pakscope::hexdump::HexDumpText;
using pakscope::hexdump::LineCount;

// Xorshift generator with a fixed start value, so each run dumps the same bytes. The state must
// not be zero: shifts and XORs of zero give zero, and the output would be all zeros.
std::vector<std::uint8_t> randomBytes(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& b : out) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        b = std::uint8_t(state >> 24);
    }
    return out;
}

// Holds one size at a time: asking for another size refills the same vector, so a reference from
// an earlier call then sees the new bytes. The benchmarks call it before their timing loop, which
// keeps the generation out of the measured time.
const std::vector<std::uint8_t>& data(std::size_t n) {
    static std::vector<std::uint8_t> bytes;
    if (bytes.size() != n) bytes = randomBytes(n);
    return bytes;
}

void report(benchmark::State& state, std::size_t n) {
    // Counts input bytes, not characters of dump text. Both figures are totals over all
    // iterations; kIsRate makes the library divide the line total by the elapsed time.
    state.SetBytesProcessed(std::int64_t(state.iterations() * n));
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations() * LineCount(n)), benchmark::Counter::kIsRate);
}

void BM_HexDumpLines(benchmark::State& state) {
    const auto& bytes = data(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::size_t chars = 0;
        HexDump(bytes, 0, [&chars](std::string_view line) {
            benchmark::DoNotOptimize(line.data());
            chars += line.size();
        });
        // Together with the one in the sink, this makes the results count as used, so the compiler
        // can't drop the work being timed.
        benchmark::DoNotOptimize(chars);
    }
    report(state, bytes.size());
}

// Shared body of both text benchmarks, so that the column is all that differs between them.
void dumpText(benchmark::State& state, CharColumn column) {
    const auto& bytes = data(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::size_t chars = 0;
        const bool ok = HexDumpText(
            bytes, 0,
            [&chars](std::string_view chunk) {
                benchmark::DoNotOptimize(chunk.data());
                chars += chunk.size();
                return true;
            },
            column);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(chars);
    }
    report(state, bytes.size());
}

void BM_HexDumpText(benchmark::State& state) {
    dumpText(state, CharColumn::ControlsAsDots);
}

void BM_HexDumpTextAscii(benchmark::State& state) {
    dumpText(state, CharColumn::AsciiOnly);
}

// 64-bit like the benchmark arguments: 64 * kMiB is 67108864, which arrives as state.range(0).
constexpr std::int64_t kMiB = 1 << 20;

}  // namespace

BENCHMARK(BM_HexDumpLines)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexDumpText)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexDumpTextAscii)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

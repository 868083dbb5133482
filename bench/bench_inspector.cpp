// The whole click on an entry in the main window (read, decompress, draw, dump, show) on the
// offscreen platform: the first click of the process, steady clicks, a 4 GiB gzip bomb; and the
// filling of the grid for a package of 2048 entries, and its stream columns.
// The memory counter is how far the peak resident size rose above the size before the clicks.

#include "app/xmrp.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// A "VmHWM:" or "VmRSS:" figure of this process, in KiB.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
    }
    return 0;
}
long peakKiB() {
    return statusKiB("VmHWM:");
}
long currentKiB() {
    return statusKiB("VmRSS:");
}

// Resets the peak resident size to the current one, so a case measures only its own growth.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A package with one gzip ".bmp" entry that decompresses to `size` bytes.
QString packageWith(std::size_t size) {
    fixtures::Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t((i * 2654435761u) >> 13);
    const QString pkg = folder().filePath(QString("p%1.mrp").arg(size));
    fixtures::writeFile(pkg.toStdString(),
                        fixtures::makePackage({{"big.bmp", pakscope::GzipBytes(bytes)}}));
    return pkg;
}

// A package with one 4 GiB gzip bomb: a member of 64 MiB of zeros, 64 times over.
QString bombPackage() {
    const QString pkg = folder().filePath("bomb.mrp");
    if (QFile::exists(pkg)) return pkg;
    const fixtures::Bytes member = pakscope::GzipBytes(fixtures::Bytes(64u << 20, 0));
    fixtures::Bytes bomb;
    for (int i = 0; i < 64; ++i)
        bomb.insert(bomb.end(), member.begin(), member.end());
    fixtures::writeFile(pkg.toStdString(), fixtures::makePackage({{"bomb.bmp", bomb}}));
    return pkg;
}

void clickAndShow(TXMRP& w) {
    w.inspectEntry(0);
    w.repaint();  // the window as the user sees it after the click
    benchmark::DoNotOptimize(w.Memo1->lineCount());
}

// The first click of the process on a 16 MiB entry: nothing is warm yet. Registered first.
void BM_FirstClick16MiB(benchmark::State& state) {
    const QString pkg = packageWith(16 << 20);
    for (auto _ : state) {
        TXMRP w;
        w.show();
        w.LoadPackage(pkg);
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        clickAndShow(w);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstClick16MiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void clickCase(benchmark::State& state, const QString& pkg) {
    TXMRP w;
    w.show();
    w.LoadPackage(pkg);
    QApplication::processEvents();
    resetPeak();
    const long before = currentKiB();
    for (auto _ : state)
        clickAndShow(w);
    state.counters["extraMiB"] = double(peakKiB() - before) / 1024.0;
    state.counters["peakMiB"] = double(peakKiB()) / 1024.0;
    state.counters["startMiB"] = double(before) / 1024.0;
}

void BM_ClickEntry(benchmark::State& state) {
    clickCase(state, packageWith(std::size_t(state.range(0))));
}
BENCHMARK(BM_ClickEntry)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_ClickBomb4GiB(benchmark::State& state) {
    clickCase(state, bombPackage());
}
BENCHMARK(BM_ClickBomb4GiB)->Unit(benchmark::kMillisecond);

void BM_FillGrid2048(benchmark::State& state) {
    std::vector<fixtures::Entry> entries;
    for (int i = 0; i < 2048; ++i)
        entries.push_back({"entry" + std::to_string(i) + ".bmp", fixtures::Bytes(8, 1)});
    const QString pkg = folder().filePath("many.mrp");
    fixtures::writeFile(pkg.toStdString(), fixtures::makePackage(entries));
    TXMRP w;
    for (auto _ : state)
        w.LoadPackage(pkg);
}
BENCHMARK(BM_FillGrid2048)->Unit(benchmark::kMillisecond);

// A package of 2048 gzip entries that decompress to `size` bytes each.
QString streamsPackage(std::size_t size) {
    const QString pkg = folder().filePath(QString("streams%1.mrp").arg(size));
    if (QFile::exists(pkg)) return pkg;
    std::vector<fixtures::Entry> entries;
    for (int i = 0; i < 2048; ++i) {
        fixtures::Bytes bytes(size);
        for (std::size_t k = 0; k < size; ++k)
            bytes[k] = std::uint8_t(((k + std::size_t(i)) * 2654435761u) >> 29);
        entries.push_back({"entry" + std::to_string(i) + ".bmp", pakscope::GzipBytes(bytes)});
    }
    fixtures::writeFile(pkg.toStdString(), fixtures::makePackage(entries));
    return pkg;
}

// CPU time of the calling thread, in ms: what the window's thread itself spent, whatever else
// the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Opening a package of 2048 gzip entries in a shown window until the grid is painted; the
// stream checks start in the background meanwhile and are not waited for. guiCpuMs: the
// window thread's own time in that span.
void BM_OpenToFirstPaint2048(benchmark::State& state) {
    const QString pkg = streamsPackage(std::size_t(state.range(0)));
    TXMRP w;
    w.show();
    QApplication::processEvents();
    double guiCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = threadCpuMs();
        w.LoadPackage(pkg);
        w.repaint();
        guiCpu += threadCpuMs() - cpu;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        w.finishStreamChecks();
    }
    state.counters["guiCpuMs"] = guiCpu / double(state.iterations());
}
BENCHMARK(BM_OpenToFirstPaint2048)
    ->Arg(4 << 10)
    ->Arg(16 << 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From the start of the opening until the "stored" and "unpacked" columns are filled and
// painted.
void BM_StreamColumnsComplete2048(benchmark::State& state) {
    const QString pkg = streamsPackage(std::size_t(state.range(0)));
    TXMRP w;
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.LoadPackage(pkg);
        w.repaint();
        w.finishStreamChecks();
        w.repaint();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_StreamColumnsComplete2048)
    ->Arg(4 << 10)
    ->Arg(16 << 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

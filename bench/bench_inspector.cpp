// The whole click on an entry in the main window (read, decompress, draw, dump, show) on the
// offscreen platform: the first click of the process, steady clicks, a 4 GiB gzip bomb; and the
// filling of the grid for a package of 2048 entries.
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Gives extraction tests repeatable bytes, packages on disk and an external gzip to compare
 * results with. GoogleTest builds a new fixture for each test, so tests share no folder. Packages
 * land beside the target folder, not in it, so listing the target does not show them.
 */
#pragma once
// A scratch folder holding a package and a target folder inside it.

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace extract_test {

using fixtures::Bytes;
namespace fs = std::filesystem;

// The cast keeps the low eight bits: with seed 1, index 8 gives (248 + 7) ^ 1 = 254. Seeds 256
// apart give equal bytes.
inline Bytes sample(std::size_t n, unsigned seed = 1) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t((i * 31 + seed * 7) ^ (i >> 3));
    return b;
}

class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        fs::create_directory(out());
    }

    fs::path dir() const { return m_tmp.path().toStdString(); }
    fs::path out() const { return dir() / "out"; }

    // Every name in a folder, hidden ones included.
    static std::set<std::string> names(const fs::path& folder) {
        // A set makes comparisons independent of directory order.
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.insert(e.path().filename());
        return found;
    }

    static Bytes gzipOf(const Bytes& plain) { return pakscope::GzipBytes(plain); }

    // What the real `gzip -dc` makes of bytes: its exit code and standard output.
    struct GzipDc {
        // Stays -1 when gzip does not start, times out or crashes.
        int exitCode = -1;
        Bytes out;
    };
    static GzipDc gzipDc(const Bytes& input) {
        QProcess gz;
        gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc")});
        if (!gz.waitForStarted(60000)) return {};
        gz.write(reinterpret_cast<const char*>(input.data()), qint64(input.size()));
        // gzip reads until end of input; without this close it would wait until the timeout.
        gz.closeWriteChannel();
        if (!gz.waitForFinished(60000)) return {};
        const QByteArray out = gz.readAllStandardOutput();
        return {gz.exitStatus() == QProcess::NormalExit ? gz.exitCode() : -1,
                Bytes(out.begin(), out.end())};
    }

    fs::path writePackage(const std::vector<fixtures::Entry>& entries,
                          const std::string& name = "p.mrp") const {
        const fs::path p = dir() / name;
        fixtures::writeFile(p, fixtures::makePackage(entries));
        return p;
    }

    QTemporaryDir m_tmp;
};

}  // namespace extract_test

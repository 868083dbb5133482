#pragma once
// A scratch folder holding a package, a target folder inside it, and the real gzip tool.

#include "fixtures.h"
#include "gzipbridge/gzip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace extract_test {

using fixtures::Bytes;
namespace fs = std::filesystem;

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
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.insert(e.path().filename());
        return found;
    }

    // The gzip form of bytes, made by the real tool.
    Bytes gzipOf(const Bytes& plain) const {
        const fs::path p = dir() / "to-pack";
        fixtures::writeFile(p, plain);
        EXPECT_TRUE(pakscope::RunGzip(p, pakscope::GzipMode::Compress).ok());
        Bytes packed = fixtures::readFile(p);
        fs::remove(p);
        return packed;
    }

    fs::path writePackage(const std::vector<fixtures::Entry>& entries,
                          const std::string& name = "p.mrp") const {
        const fs::path p = dir() / name;
        fixtures::writeFile(p, fixtures::makePackage(entries));
        return p;
    }

    // A stand-in gzip program made of a shell script, outside the target folder.
    pakscope::GzipTool fakeTool(const std::string& name, const std::string& body,
                                int timeoutMs = 2000) const {
        const fs::path p = dir() / name;
        fixtures::writeFile(p, Bytes(body.begin(), body.end()));
        ::chmod(p.c_str(), 0755);
        return {p, std::chrono::milliseconds(timeoutMs)};
    }

    QTemporaryDir m_tmp;
};

}  // namespace extract_test

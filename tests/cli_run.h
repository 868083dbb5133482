#pragma once
// Runs pakscope-cli's command line in the test process, capturing both streams.

#include "cli/cli.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

struct CliOutcome {
    int status;
    std::string out, err;
};

inline CliOutcome runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = pakscope::cli::Run(args, out, err);
    return {status, out.str(), err.str()};
}

// A test with a private folder: path() names a file in it, write() puts bytes there.
class CliFolderTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    std::string path(const std::string& name) const {
        return m_tmp.path().toStdString() + "/" + name;
    }
    std::string write(const std::string& name, const fixtures::Bytes& bytes) const {
        fixtures::writeFile(path(name), bytes);
        return path(name);
    }
};

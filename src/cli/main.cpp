#include "cli.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the gzip bridge runs child processes through Qt
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return pakscope::cli::Run(args, std::cout, std::cerr);
}

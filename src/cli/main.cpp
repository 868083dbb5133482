#include "cli.h"
#include "interrupt.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the debug channel works through Qt's local sockets
    pakscope::cli::InstallInterruptHandlers();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = pakscope::cli::Run(args, std::cout, std::cerr);
    std::cout.flush();
    pakscope::cli::ExitByInterruptSignal();
    return status;
}

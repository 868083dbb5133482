#include "cli.h"
#include "handover.h"
#include "interrupt.h"

#include <clocale>
#include <iostream>

// No QCoreApplication: no command needs Qt's event loop, and making one costs more start-up
// time than listing a package. The C locale is taken from the environment as Qt would take it,
// so that system messages (strerror) read the same.
int main(int argc, char** argv) {
    pakscope::cli::RememberCommandLine(argc, argv);
    std::setlocale(LC_ALL, "");
    pakscope::cli::InstallInterruptHandlers();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = pakscope::cli::Run(args, std::cout, std::cerr);
    std::cout.flush();
    pakscope::cli::ExitByInterruptSignal();
    return status;
}

// sorvane-scan [--json] [folder]: reports the names in a folder tree (default: the
// current folder) that would break on Windows, without changing anything. Exit status
// 0 when nothing is at risk, 1 when something is, 2 on error.
#include "app/scan/scan_command.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sorvane::run_scan_command(arguments, ".", std::cout, std::cerr);
}

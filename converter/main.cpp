// sorvane-convert [folder]: converts a folder tree to NFC names in one pass. Without
// an argument it converts the folder the program itself lies in. Interrupted by
// SIGINT or SIGTERM, it logs and prints what it did and exits with 130 or 143.
#include "converter/convert_command.h"
#include "shared/paths.h"

#include <iostream>
#include <unistd.h>

namespace {

std::string executable_directory() {
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return ".";
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return std::string(sorvane::parent_path(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Ctrl-C or a SIGTERM stops the walk between two entries, so what was renamed
    // until then still reaches the log.
    static sorvane::converter::StopRequest stop;
    sorvane::converter::stop_on_signals(stop);
    return sorvane::converter::run_convert_command(arguments, executable_directory(), std::cout, std::cerr,
                                                   &stop);
}

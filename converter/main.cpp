// sorvane-convert [OPTIONS] [FOLDER...]: converts folder trees to NFC names in one pass
// each; without a folder, the current one. Interrupted by SIGINT or SIGTERM, it logs and
// prints what it did and exits with 130 or 143.
#include "converter/convert_command.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The log and the output name the folder itself, not ".".
    std::error_code ec;
    const std::filesystem::path working_folder = std::filesystem::current_path(ec);
    // Ctrl-C or a SIGTERM stops the walk between two entries, so what was renamed
    // until then still reaches the log.
    static sorvane::converter::StopRequest stop;
    sorvane::converter::stop_on_signals(stop);
    return sorvane::converter::run_convert_command(arguments, ec ? std::string(".") : working_folder.string(),
                                                   std::cout, std::cerr, &stop);
}

#include "helper/bounded_output.h"
#include "helper/helper_program.h"
#include "shared/paths.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// The path the program was started by, made absolute without resolving links: a
// helper started through a bundle path must see that path.
std::string started_executable(const char* argv0) {
    std::string path = argv0 ? argv0 : "";
    if (path.find('/') == std::string::npos) {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    std::error_code ec;
    return std::filesystem::absolute(path, ec).lexically_normal().string();
}

} // namespace

int main(int /*argc*/, char** argv) {
    // Under the launch agent the output is a file nothing else rotates.
    sorvane::BoundedOutput bounded(STDOUT_FILENO);
    std::ostream out(&bounded);
    const int status = sorvane::run_helper(sorvane::home_directory(), started_executable(argv[0]), out);
    out.flush();
    // Folder threads are never joined: end the process without running destructors
    // under their feet.
    std::_Exit(status);
}

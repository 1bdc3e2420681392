// Sorvane-Helper: the background helper, started by the login agent. It takes no
// arguments; -h/--help and -V/--version answer and end.
#include "helper/bounded_output.h"
#include "helper/helper_program.h"
#include "shared/command_line.h"
#include "shared/paths.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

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

const sorvane::CommandSyntax kSyntax{
    .program = "Sorvane-Helper",
    .usage = "사용법: Sorvane-Helper [-h|--help] [-V|--version]\n"
             "설정의 자동 변환 폴더를 지켜보며 NFD 이름을 NFC로 바꾸는 백그라운드 도우미입니다. "
             "로그인 에이전트가 시작합니다(sorvane-agent).\n",
    .max_operands = 0};

} // namespace

int main(int argc, char** argv) {
    const sorvane::CommandLine line = sorvane::parse_command_line(
        kSyntax, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (const int status = sorvane::answer_command_line(kSyntax, line, std::cout, std::cerr); status >= 0) {
        return status;
    }
    // Under the launch agent the output is a file nothing else rotates.
    sorvane::BoundedOutput bounded(STDOUT_FILENO);
    std::ostream out(&bounded);
    const int status = sorvane::run_helper(sorvane::home_directory(), started_executable(argv[0]), out);
    out.flush();
    // Folder threads are never joined: end the process without running destructors
    // under their feet.
    std::_Exit(status);
}

// sorvane-agent: installs, removes, restarts or reports the helper's login agent.
// Results go to standard output; failures and what the manager says on the way
// (a setting that could not be saved, the earlier release's agent removed) to standard
// error.
#include "agent/agent_cli.h"
#include "shared/bundle_layout.h"
#include "shared/paths.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        return sorvane::run_agent_cli(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr, [] {
            return std::make_unique<sorvane::LaunchAgentManager>(
                sorvane::home_directory(), sorvane::running_executable_path(), std::cerr);
        });
    } catch (const std::exception& e) {
        std::cerr << "Launch Agent 관리자를 시작할 수 없습니다: " << e.what() << "\n";
        return 1;
    }
}

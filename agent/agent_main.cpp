// sorvane-agent: installs, removes, restarts or reports the helper's login agent.
#include "agent/agent_cli.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        return sorvane::run_agent_cli(std::vector<std::string>(argv, argv + argc), std::cout,
                                      [] { return std::make_unique<sorvane::LaunchAgentManager>(); });
    } catch (const std::exception& e) {
        std::cerr << "Launch Agent 관리자를 시작할 수 없습니다: " << e.what() << "\n";
        return 1;
    }
}

#include "agent/agent_cli.h"

#include "shared/paths.h"

#include <unicode/ucasemap.h>

namespace sorvane {
namespace {

const char* yes_no(bool value) {
    return value ? "True" : "False";
}

void print_status(const LaunchAgentStatus& status, std::ostream& out) {
    out << "Launch Agent 상태:\n"
        << "  설치됨: " << yes_no(status.installed) << "\n"
        << "  실행중: " << yes_no(status.running) << "\n"
        << "  설정에서 활성화: " << yes_no(status.enabled_in_config) << "\n"
        << "  plist 경로: " << status.plist_path << "\n"
        << "  스크립트 경로: " << status.script_path << "\n"
        << "  감독 프로그램: " << status.supervisor << "\n";
}

int report(const OperationResult& result, std::ostream& out) {
    out << result.message << "\n";
    return result.success ? 0 : 1;
}

} // namespace

std::string lower_case(const std::string& word) {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) {
        return word;
    }
    std::string lowered(word.size() * 3 + 4, '\0');
    const int32_t length = ucasemap_utf8ToLower(map, lowered.data(), static_cast<int32_t>(lowered.size()),
                                                word.data(), static_cast<int32_t>(word.size()), &status);
    ucasemap_close(map);
    if (U_FAILURE(status)) {
        return word;
    }
    lowered.resize(static_cast<size_t>(length));
    return lowered;
}

int run_agent_cli(const std::vector<std::string>& args, std::ostream& out,
                  const LaunchAgentManagerFactory& make_manager) {
    if (args.size() < 2) {
        const std::string invocation = args.empty() ? "sorvane-agent" : std::string(base_name(args[0]));
        out << "사용법: " << invocation << " [install|uninstall|status|restart]\n";
        return 0;
    }
    const std::unique_ptr<LaunchAgentManager> manager = make_manager();
    const std::string command = lower_case(args[1]);
    int status = 1;
    if (command == "install") {
        status = report(manager->install_launch_agent(), out);
    } else if (command == "uninstall") {
        status = report(manager->uninstall_launch_agent(), out);
    } else if (command == "restart") {
        status = report(manager->restart_launch_agent(), out);
    } else if (command == "status") {
        print_status(manager->get_launch_agent_status(), out);
        status = 0;
    } else {
        out << "알 수 없는 명령: " << command << "\n";
    }
    out.flush();
    return status;
}

} // namespace sorvane

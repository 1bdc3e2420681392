#include "agent/agent_cli.h"

#include "shared/command_line.h"
#include "shared/log_format.h"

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

int report(const OperationResult& result, std::ostream& out, std::ostream& err) {
    (result.success ? out : err) << result.message << "\n";
    return result.success ? 0 : 1;
}

int status_exit(const LaunchAgentStatus& status) {
    if (!status.installed) {
        return AgentNotInstalled;
    }
    return status.running ? AgentRunning : AgentNotRunning;
}

constexpr const char* kUsage =
    "사용법: sorvane-agent [옵션] install|uninstall|status|restart\n"
    "자동 변환 도우미(Sorvane-Helper)의 로그인 에이전트를 설치, 제거, 재시작하거나 상태를 "
    "보여줍니다.\n"
    "  install     에이전트를 설치하고 도우미를 시작\n"
    "  uninstall   도우미를 멈추고 에이전트를 제거\n"
    "  restart     도우미를 다시 시작\n"
    "  status      상태 출력\n"
    "  -h, --help      이 도움말\n"
    "  -V, --version   프로그램 이름과 버전\n"
    "종료 상태: install/uninstall/restart는 0 성공, 1 실패. status는 0 설치되어 실행 중, "
    "3 설치되었지만 실행 중이 아님, 4 설치되지 않음. 2 잘못된 사용법.\n";

const CommandSyntax kSyntax{.program = "sorvane-agent",
                            .usage = kUsage,
                            .min_operands = 1,
                            .max_operands = 1,
                            .too_many_operands = "명령은 하나만 지정할 수 있습니다"};

} // namespace

// ICU does the mapping, and a failure at either step hands back the word unchanged, so the caller
// compares it as typed.
std::string lower_case(const std::string& word) {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) {
        return word;
    }
    // Lower-casing can lengthen UTF-8, so there is room to spare: the 7 bytes of "INSTALL" get 7 *
    // 3 + 4 = 25, cut to the reported 7 below. Left uncut, the trailing zero bytes would make the
    // comparison with a command name fail.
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

int run_agent_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const LaunchAgentManagerFactory& make_manager) {
    CommandLine line = parse_command_line(
        kSyntax, std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
    const std::string command = line.operands.empty() ? std::string() : lower_case(line.operands.front());
    if (line.outcome == CommandLine::Outcome::Run && command != "install" && command != "uninstall" &&
        command != "restart" && command != "status") {
        line.outcome = CommandLine::Outcome::UsageError;
        line.error = "sorvane-agent: 알 수 없는 명령: " + log_safe_text(command);
    }
    if (const int status = answer_command_line(kSyntax, line, out, err); status >= 0) {
        return status;
    }
    const std::unique_ptr<LaunchAgentManager> manager = make_manager();
    int status = 1;
    if (command == "install") {
        status = report(manager->install_launch_agent(), out, err);
    } else if (command == "uninstall") {
        status = report(manager->uninstall_launch_agent(), out, err);
    } else if (command == "restart") {
        status = report(manager->restart_launch_agent(), out, err);
    } else {
        const LaunchAgentStatus agent = manager->status();
        print_status(agent, out);
        status = status_exit(agent);
    }
    out.flush();
    err.flush();
    return status;
}

} // namespace sorvane

#include "converter/convert_command.h"

#include "converter/conversion_log.h"
#include "converter/folder_converter.h"
#include "converter/notification.h"
#include "shared/paths.h"

#include <ostream>

namespace sorvane::converter {
namespace {

void announce(size_t converted, size_t failed, std::ostream& out) {
    if (converted != 0) {
        std::string message = std::to_string(converted) + "개 파일이 NFC로 변환되었습니다.";
        if (failed != 0) {
            message += " (" + std::to_string(failed) + "개 실패)";
        }
        show_notification("소르바네 변환 완료", message, out);
    } else if (failed != 0) {
        show_notification("소르바네 변환 실패", std::to_string(failed) + "개 파일 변환 실패", out);
    }
}

} // namespace

int run_convert_command(const std::vector<std::string>& arguments, const std::string& default_target,
                        std::ostream& out, std::ostream& err, const StopRequest* stop) {
    const std::string target = arguments.empty() ? default_target : arguments.front();
    try {
        if (!path_exists(target)) {
            write_log("오류: 디렉토리를 찾을 수 없음 - " + target);
            return 0;
        }
        const ConversionResult result =
            convert_to_nfc(target, {.stop = stop != nullptr ? &stop->requested : nullptr});
        if (!result.converted_files.empty() || !result.failed_files.empty()) {
            write_event_log(result.converted_files, result.failed_files, target, Clock::now(),
                            result.interrupted);
        }
        const size_t converted = result.converted_files.size();
        const size_t failed = result.failed_files.size();
        announce(converted, failed, out);
        out << "NFC 변환 완료: " << converted << "개 성공, " << failed << "개 실패\n";
        out.flush();
        return result.interrupted ? stop->exit_status() : 0;
    } catch (const LogWriteError& error) {
        err << error.what() << '\n';
        return 1;
    }
}

} // namespace sorvane::converter

/*
 * Plain text is made safe first, then joins the pass log open for the caller or, without one, is
 * stamped and written at once. Events take the same path as ordinary messages behind a fixed
 * prefix. Printed lines bypass the log file.
 */
#include "helper/helper_log.h"

#include "helper/pass_log.h"
#include "shared/log_format.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"

namespace sorvane {

HelperLog::HelperLog(const ConfigManager& config, std::ostream& out) : config_(config), out_(out) {}

void HelperLog::log_message(const std::string& message) {
    log_form_message(log_safe_text(message));
}

void HelperLog::log_form_message(std::string_view log_form_message) {
    if (PassLog* pass = PassLog::open_for(*this)) {
        pass->add(log_form_message);
        return;
    }
    write_lines(format_log_form_line(format_log_timestamp(Clock::now()), log_form_message));
}

void HelperLog::log_event(const std::string& title, const std::string& message) {
    log_message("알림 이벤트: " + title + " - " + message);
}

void HelperLog::print(const std::string& line) {
    out_ << (line + "\n") << std::flush;
}

void HelperLog::flush_everything() {
    {
        // Held through the loop so the set stays steady while each flush takes further locks.
        std::lock_guard guard(pass_logs_lock_);
        for (PassLog* pass : pass_logs_) {
            pass->flush();
        }
    }
    out_.flush();
}

void HelperLog::write_lines(std::string_view lines) {
    std::lock_guard guard(write_lock_);
    // The path is looked up for every write: the configuration may point it elsewhere.
    const std::string path = config_.log_file_path();
    rotate_log_if_needed(path, Clock::now());
    std::string error;
    if (!append_log_text(path, lines, &error)) {
        // Goes to the output because logging it would re-enter this function and lock write_lock_
        // a second time.
        print("로그 기록 실패: " + error);
    }
}

} // namespace sorvane

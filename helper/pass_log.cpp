#include "helper/pass_log.h"

#include "helper/helper_log.h"

#include <chrono>

namespace sorvane {
namespace {

// Lines a pass gathers before they are written even though it goes on: a pass over a
// large tree writes as it goes, with bounded memory, and the application hears of
// what it did within about a second.
constexpr size_t kPassLogFlushBytes = 1 << 20;
constexpr auto kPassLogFlushAge = std::chrono::seconds(1);

// The pass log open on this thread, if any.
thread_local PassLog* current_pass_log = nullptr;

} // namespace

PassLog::PassLog(HelperLog& log) : log_(log), outer_(current_pass_log) {
    current_pass_log = this;
    std::lock_guard guard(log_.pass_logs_lock_);
    log_.pass_logs_.insert(this);
}

PassLog::~PassLog() {
    {
        std::lock_guard guard(log_.pass_logs_lock_);
        log_.pass_logs_.erase(this);
    }
    flush();
    current_pass_log = outer_;
}

PassLog* PassLog::open_for(const HelperLog& log) {
    PassLog* pass = current_pass_log;
    return pass && &pass->log_ == &log ? pass : nullptr;
}

void PassLog::add(std::string_view log_form_message) {
    const Clock::time_point now = Clock::now();
    const std::time_t second = Clock::to_time_t(now);
    std::lock_guard guard(lock_);
    if (second != stamp_second_) {
        stamp_ = format_log_timestamp(now);
        stamp_second_ = second;
    }
    if (lines_.empty()) {
        first_line_at_ = now;
    }
    lines_ += format_log_form_line(stamp_, log_form_message);
    if (lines_.size() >= kPassLogFlushBytes || now - first_line_at_ >= kPassLogFlushAge) {
        flush_locked();
    }
}

void PassLog::flush() {
    std::lock_guard guard(lock_);
    flush_locked();
}

void PassLog::flush_locked() {
    if (!lines_.empty()) {
        log_.write_lines(lines_);
        lines_.clear();
    }
}

} // namespace sorvane

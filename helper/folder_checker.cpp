#include "helper/folder_checker.h"

#include "helper/watched_folder.h"
#include "shared/entry_rename.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"
#include "shared/paths.h"

#include <algorithm>
#include <thread>

namespace sorvane {

FolderChecker::FolderChecker(const std::string& home, std::ostream& out)
    : FolderChecker(home, out, make_change_source) {}

FolderChecker::FolderChecker(const std::string& home, std::ostream& out, ChangeSourceFactory change_sources)
    : config_manager(home, &out), out_(out), change_sources_(std::move(change_sources)) {}

void FolderChecker::print(const std::string& line) {
    out_ << (line + "\n") << std::flush;
}

namespace {

// Lines a pass gathers before they are written even though it goes on: a pass over a
// large tree writes as it goes, with bounded memory, and the application hears of
// what it did within about a second.
constexpr size_t kPassLogFlushBytes = 1 << 20;
constexpr auto kPassLogFlushAge = std::chrono::seconds(1);

// The pass log open on this thread, if any.
thread_local void* current_pass_log = nullptr;

} // namespace

FolderChecker::PassLog::PassLog(FolderChecker& checker)
    : checker_(checker), outer_(static_cast<PassLog*>(current_pass_log)) {
    current_pass_log = this;
    std::lock_guard guard(checker_.pass_logs_lock_);
    checker_.pass_logs_.insert(this);
}

FolderChecker::PassLog::~PassLog() {
    {
        std::lock_guard guard(checker_.pass_logs_lock_);
        checker_.pass_logs_.erase(this);
    }
    flush();
    current_pass_log = outer_;
}

void FolderChecker::PassLog::add(std::string_view log_form_message) {
    const Clock::time_point now = checker_.now_();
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

void FolderChecker::PassLog::flush() {
    std::lock_guard guard(lock_);
    flush_locked();
}

void FolderChecker::PassLog::flush_locked() {
    if (!lines_.empty()) {
        checker_.write_log_lines(lines_);
        lines_.clear();
    }
}

void FolderChecker::flush_pass_logs() {
    std::lock_guard guard(pass_logs_lock_);
    for (PassLog* pass : pass_logs_) {
        pass->flush();
    }
}

void FolderChecker::add_log_line(std::string_view log_form_message) {
    auto* pass = static_cast<PassLog*>(current_pass_log);
    if (pass && pass->belongs_to(this)) {
        pass->add(log_form_message);
        return;
    }
    write_log_lines(format_log_form_line(format_log_timestamp(now_()), log_form_message));
}

void FolderChecker::write_log_lines(std::string_view lines) {
    std::lock_guard guard(log_lock_);
    // The path is looked up for every write: the configuration may point it elsewhere.
    const std::string path = config_manager.get_log_file_path();
    rotate_log_if_needed(path, now_());
    std::string error;
    if (!append_log_text(path, lines, &error)) {
        print("로그 기록 실패: " + error);
    }
}

void FolderChecker::log_message(const std::string& message) {
    add_log_line(log_safe_text(message));
}

void FolderChecker::log_form_message(const std::string& log_form_message) {
    add_log_line(log_form_message);
}

void FolderChecker::show_notification(const std::string& title, const std::string& message) {
    // The helper shows nothing itself: the application turns log lines into banners.
    log_message("알림 이벤트: " + title + " - " + message);
}

FolderSnapshot FolderChecker::get_folder_state(const std::string& folder_path) {
    std::string error;
    FolderSnapshot snapshot = take_folder_snapshot(folder_path, &error);
    if (!error.empty()) {
        log_message("폴더 상태 확인 실패: " + error);
    }
    return snapshot;
}

bool FolderChecker::has_real_name_collision(const std::string& source, const std::string& target) const {
    return sorvane::has_real_name_collision(source, target);
}

std::shared_ptr<WatchedFolder> FolderChecker::watched_folder(const std::string& folder_path) {
    std::lock_guard guard(lock_);
    std::shared_ptr<WatchedFolder>& slot = folder_states_[folder_path];
    if (!slot) {
        slot = std::make_shared<WatchedFolder>(folder_path, change_sources_);
    }
    return slot;
}

bool FolderChecker::thread_should_continue(const std::string& folder_path, uint64_t generation) {
    std::lock_guard guard(lock_);
    auto found = checker_threads_.find(folder_path);
    return running_ && found != checker_threads_.end() && found->second == generation;
}

void FolderChecker::start_folder_thread(const std::string& folder_path) {
    uint64_t generation;
    {
        std::lock_guard guard(lock_);
        generation = next_generation_++;
        checker_threads_[folder_path] = generation;
    }
    std::thread([this, folder_path, generation] { run_folder_thread(folder_path, generation); }).detach();
}

void FolderChecker::check_folder(const std::string& folder_path) {
    uint64_t generation = 0;
    {
        std::lock_guard guard(lock_);
        auto found = checker_threads_.find(folder_path);
        if (found != checker_threads_.end()) {
            generation = found->second;
        }
    }
    run_folder_thread(folder_path, generation);
}

void FolderChecker::run_folder_thread(const std::string& folder_path, uint64_t generation) {
    log_message("폴더 체킹 시작: " + folder_path);
    {
        PassLog pass(*this);
        try {
            run_initial_pass(folder_path);
        } catch (const std::exception& e) {
            log_message("체킹 오류 " + folder_path + ": " + e.what());
        }
    }
    // Longer than the clock's arithmetic can count (1e300 seconds), a pause would wrap
    // round to a negative one and the thread would poll without rest; about thirty
    // years means the same to a user.
    constexpr double kLongestPause = 1e9;
    const auto pause =
        std::chrono::duration<double>(std::min(config_manager.get_check_interval(), kLongestPause));
    while (thread_should_continue(folder_path, generation)) {
        {
            PassLog pass(*this);
            try {
                check_folder_changes(folder_path);
            } catch (const std::exception& e) {
                log_message("체킹 오류 " + folder_path + ": " + e.what());
            }
        }
        std::this_thread::sleep_for(pause);
    }
    log_message("폴더 체킹 종료: " + folder_path);
}

void FolderChecker::start_checking() {
    {
        std::lock_guard guard(lock_);
        if (running_) {
            return;
        }
        running_ = true;
    }
    // Read once: a running helper learns of list changes only through a restart.
    std::string unreadable;
    const std::vector<std::string> folders = config_manager.get_checked_folders(&unreadable);
    if (!unreadable.empty()) {
        log_message("설정 파일을 읽을 수 없습니다: " + unreadable);
    }
    log_message("자동 체킹 시작 - " + std::to_string(folders.size()) + "개 폴더");
    for (const auto& folder : folders) {
        if (path_exists(folder)) {
            start_folder_thread(folder);
        } else {
            log_message("폴더가 존재하지 않음: " + folder);
        }
    }
}

void FolderChecker::stop_checking() {
    {
        std::lock_guard guard(lock_);
        running_ = false;
        checker_threads_.clear();
    }
    // The process ends after this line: what the passes gathered goes before it.
    flush_pass_logs();
    log_message("자동 체킹 중지");
}

bool FolderChecker::add_folder(const std::string& folder_path) {
    if (!config_manager.add_checked_folder(folder_path)) {
        return false;
    }
    bool running;
    {
        std::lock_guard guard(lock_);
        running = running_;
    }
    if (running && path_exists(folder_path)) {
        start_folder_thread(folder_path);
        log_message("새 폴더 체킹 시작: " + folder_path);
    }
    return true;
}

bool FolderChecker::remove_folder(const std::string& folder_path) {
    if (!config_manager.remove_checked_folder(folder_path)) {
        return false;
    }
    {
        std::lock_guard guard(lock_);
        checker_threads_.erase(folder_path);
    }
    log_message("폴더 체킹 중지: " + folder_path);
    return true;
}

} // namespace sorvane

#include "helper/folder_checker.h"

#include "helper/pass_log.h"
#include "helper/watched_folder.h"
#include "shared/paths.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sorvane {

FolderChecker::FolderChecker(const std::string& home, std::ostream& out, ChangeSourceFactory change_sources)
    : config_(home, &out), log_(config_, out), change_sources_(std::move(change_sources)),
      threads_([this](const std::string& folder_path, const std::function<bool()>& keep_going) {
          watch_folder(folder_path, keep_going);
      }) {}

void FolderChecker::start_checking() {
    if (!threads_.begin()) {
        return;
    }
    // Read once: a running helper learns of list changes only through a restart.
    std::string unreadable;
    const std::vector<std::string> folders = config_.checked_folders(&unreadable);
    if (!unreadable.empty()) {
        log_.log_message("설정 파일을 읽을 수 없습니다: " + unreadable);
    }
    log_.log_message("자동 체킹 시작 - " + std::to_string(folders.size()) + "개 폴더");
    for (const auto& folder : folders) {
        if (path_exists(folder)) {
            threads_.start(folder);
        } else {
            log_.log_message("폴더가 존재하지 않음: " + folder);
        }
    }
}

void FolderChecker::stop_checking() {
    threads_.end();
    // The process ends after this line: what the passes gathered goes before it.
    log_.flush_everything();
    log_.log_message("자동 체킹 중지");
}

bool FolderChecker::add_folder(const std::string& folder_path) {
    if (!config_.add_checked_folder(folder_path)) {
        return false;
    }
    if (threads_.running() && path_exists(folder_path)) {
        threads_.start(folder_path);
        log_.log_message("새 폴더 체킹 시작: " + folder_path);
    }
    return true;
}

bool FolderChecker::remove_folder(const std::string& folder_path) {
    if (!config_.remove_checked_folder(folder_path)) {
        return false;
    }
    threads_.stop(folder_path);
    log_.log_message("폴더 체킹 중지: " + folder_path);
    return true;
}

void FolderChecker::watch_folder(const std::string& folder_path, const std::function<bool()>& keep_going) {
    log_.log_message("폴더 체킹 시작: " + folder_path);
    run_pass(FolderPass::Kind::Initial, folder_path);
    // Longer than the clock's arithmetic can count (1e300 seconds), a pause would wrap
    // round to a negative one and the thread would poll without rest; about thirty
    // years means the same to a user.
    constexpr double kLongestPause = 1e9;
    const auto pause = std::chrono::duration<double>(std::min(config_.check_interval(), kLongestPause));
    while (keep_going()) {
        run_pass(FolderPass::Kind::Poll, folder_path);
        std::this_thread::sleep_for(pause);
    }
    log_.log_message("폴더 체킹 종료: " + folder_path);
}

void FolderChecker::run_pass(FolderPass::Kind kind, const std::string& folder_path) {
    PassLog pass(log_);
    try {
        FolderPass(kind, *watched_folder(folder_path), memory_, log_).run();
    } catch (const std::exception& e) {
        log_.log_message("체킹 오류 " + folder_path + ": " + e.what());
    }
}

std::shared_ptr<WatchedFolder> FolderChecker::watched_folder(const std::string& folder_path) {
    std::lock_guard guard(folders_lock_);
    std::shared_ptr<WatchedFolder>& slot = folders_[folder_path];
    if (!slot) {
        slot = std::make_shared<WatchedFolder>(folder_path, change_sources_);
    }
    return slot;
}

} // namespace sorvane

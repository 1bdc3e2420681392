// The passes of a folder thread: the initial pass when it starts and one poll.
#include "helper/folder_checker.h"

#include "helper/moved_paths.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

namespace sorvane {
namespace {

std::string join_items(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        out += (i > 0 ? ", " : "") + items[i];
    }
    return out;
}

std::string reason_or_unknown(const std::string& reason) { return reason.empty() ? "알 수 없는 오류" : reason; }

} // namespace

void FolderChecker::run_initial_pass(const std::string& folder_path) {
    FolderSnapshot snapshot = get_folder_state(folder_path);
    std::vector<std::string> converted;
    std::vector<std::string> failed;
    MovedPaths moved;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        if (!snapshot.record(i).is_nfd) {
            continue;
        }
        const std::string_view recorded = snapshot.path(i);
        const std::string path = moved.current(recorded);
        const std::string filename(base_name(path));
        log_message("초기 NFD 파일 변환 시도: " + filename);
        const ConversionResult result = convert_file_to_nfc(path, true, 5.0);
        if (result.success) {
            const std::string nfc_name = to_nfc(filename);
            converted.push_back(filename + " → " + nfc_name);
            moved.note(recorded, join_path(parent_path(path), nfc_name));
        } else {
            failed.push_back(filename + ": " + reason_or_unknown(result.reason));
            log_message("초기 변환 실패: " + filename + " (" + result.reason + ")");
            moved.note(recorded, path);
        }
    }
    if (!converted.empty()) {
        log_message("자동 변환 성공: " + join_items(converted));
        std::string message = "초기 스캔에서 " + std::to_string(converted.size()) + "개 파일이 NFC 변환되었습니다.";
        if (!failed.empty()) {
            message += " (" + std::to_string(failed.size()) + "개 실패)";
        }
        show_notification("초기 NFC 변환", message);
    } else if (!failed.empty()) {
        show_notification("초기 NFC 변환 실패", std::to_string(failed.size()) + "개 실패 / 예: " + failed.front());
    }
    // Nothing renamed: the tree is as the first walk saw it, so it serves as the state.
    store_state(folder_path, converted.empty() ? std::move(snapshot) : get_folder_state(folder_path));
}

void FolderChecker::check_folder_changes(const std::string& folder_path) {
    // A file in the folder's place is no folder to watch either: it is missing.
    if (!directory_exists(folder_path)) {
        bool first_time;
        {
            std::lock_guard guard(lock_);
            first_time = missing_logged_.insert(folder_path).second;
        }
        if (first_time) {
            log_message("⚠ MISSING_FOLDER: " + folder_path);
        }
        return;
    }
    bool recovered;
    {
        std::lock_guard guard(lock_);
        recovered = missing_logged_.erase(folder_path) > 0;
    }
    if (recovered) {
        log_message("폴더 복구됨: " + folder_path);
    }

    FolderSnapshot current = get_folder_state(folder_path);
    const std::shared_ptr<const FolderSnapshot> previous = stored_state(folder_path);

    std::vector<std::string> converted;
    std::vector<std::string> failed;
    MovedPaths moved;
    for (size_t i = 0; i < current.size(); ++i) {
        const EntryRecord& record = current.record(i);
        if (!record.is_nfd) {
            continue;
        }
        const std::string_view recorded = current.path(i);
        const EntryRecord* before = previous ? previous->find_nfd(recorded) : nullptr;
        const bool is_new = before == nullptr || before->mtime != record.mtime;
        const std::string path = moved.current(recorded);
        const std::string filename(base_name(path));
        if (is_new) {
            log_message("새 NFD 파일 감지: " + filename);
        }
        const ConversionResult result = convert_file_to_nfc(path);
        const bool still_writing = !result.success && result.reason.find("쓰기 중") != std::string::npos;
        bool report = is_new;
        {
            std::lock_guard guard(lock_);
            const std::string key(recorded);
            if (awaiting_report_.erase(key) > 0) {
                report = true;
            }
            if (still_writing && report) {
                awaiting_report_.insert(key);
            }
        }
        if (result.success) {
            const std::string nfc_name = to_nfc(filename);
            converted.push_back(filename + " → " + nfc_name);
            moved.note(recorded, join_path(parent_path(path), nfc_name));
            continue;
        }
        moved.note(recorded, path);
        if (still_writing) {
            if (is_new) {
                log_message("대기 중 (쓰기 중인 파일): " + filename + " — 다음 주기에 재시도");
            }
        } else if (report) {
            failed.push_back(filename + ": " + reason_or_unknown(result.reason));
        }
    }
    if (!converted.empty()) {
        log_message("자동 변환 성공: " + join_items(converted));
        show_notification("소르바네 변환 완료", std::to_string(converted.size()) + "개 파일 이름을 변환했습니다");
    }
    if (!failed.empty()) {
        log_message("자동 변환 실패: " + join_items(failed));
        show_notification("소르바네 변환 실패", std::to_string(failed.size()) + "개 실패 / 예: " + failed.front());
    }
    // A poll that renamed nothing leaves the tree as its first walk saw it (changes made
    // meanwhile show up as new at the next poll), so the second walk is skipped.
    store_state(folder_path, converted.empty() ? std::move(current) : get_folder_state(folder_path));
}

} // namespace sorvane

// The passes of a folder thread: the initial pass when it starts and one poll.
#include "helper/folder_checker.h"

#include "helper/watched_folder.h"
#include "shared/log_protocol.h"
#include "shared/paths.h"
#include "shared/system_error.h"
#include "shared/unicode_names.h"

namespace sorvane {
namespace {

std::string reason_or_unknown(const std::string& reason) {
    return reason.empty() ? "알 수 없는 오류" : reason;
}

// Notes a rename the pass made in its tree and tells the change source to expect it.
void note_rename(WatchedFolder& watched, DirectoryNode& node, size_t index, const std::string& from,
                 const std::string& to, std::vector<DirectoryNode*>* renamed_in) {
    // The entry stops being NFD in the tree here, and a child directory of that name is renamed
    // with it, so visit_nfd() goes down by the new name.
    watched.tree().rename_entry(node, index, to);
    if (node.watch >= 0) {
        watched.source().expect_own_rename(node.watch, from, to);
    }
    // Entries of one directory are visited in a row, so a look at the last pointer keeps the list
    // free of duplicates.
    if (renamed_in->empty() || renamed_in->back() != &node) {
        renamed_in->push_back(&node);
    }
}

} // namespace

void FolderChecker::update_tree(WatchedFolder& watched, uint32_t look) {
    // Declared outside the try block, so that notices gathered before an exception are still
    // logged.
    std::vector<std::string> notices;
    try {
        watched.update(look, &notices);
    } catch (const std::exception& e) {
        // The walk stopped (out of memory, say): the poll goes on with the tree it has.
        log_message("폴더 상태 확인 실패: " + std::string(e.what()));
    }
    for (const auto& notice : notices) {
        log_message(notice);
    }
}

// insert() says whether the path was absent, which makes the message appear once until a poll
// finds the folder readable and erases it. Both kinds of pass come here, so an initial pass that
// logged it keeps the next poll quiet.
void FolderChecker::report_unreadable(const std::string& folder_path, int error) {
    bool first_time;
    {
        std::lock_guard guard(lock_);
        first_time = unreadable_logged_.insert(folder_path).second;
    }
    if (first_time) {
        log_message("감시 폴더를 읽을 수 없습니다: " + folder_path + " (" + errno_message(error) + ")");
    }
}

void FolderChecker::run_initial_pass(const std::string& folder_path) {
    const std::shared_ptr<WatchedFolder> watched = watched_folder(folder_path);
    // Held to the end of the pass, so that an initial pass and a poll over the same WatchedFolder
    // take turns. lock_ is taken inside it, for set operations only, and released before logging.
    std::lock_guard busy(watched->busy);
    int error = 0;
    const FolderAccess access = watched->locate(&error);
    if (access == FolderAccess::Unreadable) {
        report_unreadable(folder_path, error);
    }
    if (access != FolderAccess::Ready) {
        return; // nothing to convert; the polls report what they find
    }
    const uint32_t look = watched->next_look();
    update_tree(*watched, look);

    SummaryMessages converted = SummaryMessages::renamed();
    size_t failed = 0;
    std::string first_failed;
    std::vector<DirectoryNode*> renamed_in;
    std::unordered_set<std::string> met;
    watched->tree().visit_nfd(
        watched->root_fd(), folder_path,
        [&](DirectoryNode& node, size_t index, int directory_fd, const std::string& directory) {
            // Copied because rename_entry() replaces the name in the tree while the old one is
            // still needed.
            const std::string filename(node.entry_name(node.entries[index]));
            log_message("초기 NFD 파일 변환 시도: " + filename);
            const ConversionResult result = convert_entry(directory_fd, directory, filename, true, 5.0);
            // Only what is kept per entry is looked for among the entries met.
            if (std::string path = join_path(directory, filename); keeps_state_for(path)) {
                met.insert(std::move(path));
            }
            if (result.success()) {
                converted.add(renamed_item(filename, result.nfc_name));
                note_rename(*watched, node, index, filename, result.nfc_name, &renamed_in);
            } else {
                const std::string reason = failure_reason(result);
                // Any outcome but success counts as a failure here, an entry still being written
                // included. Only the first one's text is kept, as the example in the notification.
                if (failed++ == 0) {
                    first_failed = rename_failed_item(filename, reason_or_unknown(reason));
                }
                log_message("초기 변환 실패: " + filename + " (" + reason + ")");
            }
        });
    if (!converted.empty()) {
        const size_t count = converted.count();
        for (const std::string& line : converted.take()) {
            log_form_message(line);
        }
        std::string message = "초기 스캔에서 " + std::to_string(count) + "개 파일이 NFC 변환되었습니다.";
        if (failed > 0) {
            message += " (" + std::to_string(failed) + "개 실패)";
        }
        show_notification("초기 NFC 변환", message);
    } else if (failed > 0) {
        // Sent only when nothing was renamed; otherwise the count of failures is appended to the
        // message above.
        show_notification("초기 NFC 변환 실패",
                          std::to_string(failed) + "개 실패 / 예: " + log_text_unescaped(first_failed));
    }
    forget_entries_not_met(folder_path, met);
    // The tree already shows the renamed entries: only the records of the directories
    // they lie in are brought up to date (their times changed).
    watched->refresh_records(renamed_in, look);
}

void FolderChecker::check_folder_changes(const std::string& folder_path) {
    const std::shared_ptr<WatchedFolder> watched = watched_folder(folder_path);
    std::lock_guard busy(watched->busy);
    int error = 0;
    const FolderAccess access = watched->locate(&error);
    // Nothing, a file or a link in the folder's place: no folder to watch, it is missing.
    if (access == FolderAccess::Missing) {
        bool first_time;
        {
            std::lock_guard guard(lock_);
            first_time = missing_logged_.insert(folder_path).second;
        }
        if (first_time) {
            log_message(folder_missing_message(folder_path));
        }
        // Returning here, as for an unreadable folder, skips forget_entries_not_met(), so what is
        // kept per entry outlasts a folder that is out of reach for a while.
        return;
    }
    bool recovered;
    {
        std::lock_guard guard(lock_);
        // An unreadable folder counts as recovered too, because it is no longer missing; erase()
        // returns 0 when no missing message was logged, and nothing is said.
        recovered = missing_logged_.erase(folder_path) > 0;
    }
    if (recovered) {
        log_message(folder_restored_message(folder_path));
    }
    if (access == FolderAccess::Unreadable) {
        report_unreadable(folder_path, error);
        return;
    }
    {
        std::lock_guard guard(lock_);
        unreadable_logged_.erase(folder_path);
    }

    const uint32_t look = watched->next_look();
    update_tree(*watched, look);

    SummaryMessages converted = SummaryMessages::renamed();
    SummaryMessages failed = SummaryMessages::rename_failed();
    std::string first_failed;
    std::vector<DirectoryNode*> renamed_in;
    std::unordered_set<std::string> met;
    watched->tree().visit_nfd(
        watched->root_fd(), folder_path,
        [&](DirectoryNode& node, size_t index, int directory_fd, const std::string& directory) {
            const TreeEntry& entry = node.entries[index];
            const std::string filename(node.entry_name(entry));
            // True for a name the tree did not have as NFD and for one whose modification time
            // changed: with look 9, a stamp of 9 is new and a stamp of 4 is left from an earlier
            // update.
            const bool is_new = entry.changed_at == look;
            if (is_new) {
                log_message("새 NFD 파일 감지: " + filename);
            }
            // Built from the old file name but the current directory path, in which a parent
            // renamed earlier in this pass already has its new name.
            const std::string path = join_path(directory, filename);
            met.insert(path);
            const ConversionResult result =
                convert_entry(directory_fd, directory, filename, true, std::nullopt);
            const bool still_writing = result.outcome == ConversionOutcome::StillWriting;
            // A failure is listed when the entry is new or was still awaiting its report. Say a
            // new file is being written: poll 1 logs the wait and stores the path, poll 2 finds it
            // unfinished, erases and stores the path again in silence, poll 3 fails and lists it.
            // Poll 4 finds no stored path, so the same failure is not repeated.
            bool report = is_new;
            {
                std::lock_guard guard(lock_);
                if (awaiting_report_.erase(path) > 0) {
                    report = true;
                }
                if (still_writing && report) {
                    awaiting_report_.insert(path);
                }
            }
            if (result.success()) {
                converted.add(renamed_item(filename, result.nfc_name));
                note_rename(*watched, node, index, filename, result.nfc_name, &renamed_in);
                // The erase above has already dropped any awaited report, so a renamed entry
                // leaves nothing behind.
                return;
            }
            if (still_writing) {
                if (is_new) {
                    log_message("대기 중 (쓰기 중인 파일): " + filename + " — 다음 주기에 재시도");
                }
            } else if (report) {
                std::string item = rename_failed_item(filename, reason_or_unknown(failure_reason(result)));
                failed.add(item);
                if (failed.count() == 1) {
                    first_failed = std::move(item);
                }
            }
        });
    if (!converted.empty()) {
        const size_t count = converted.count();
        for (const std::string& line : converted.take()) {
            log_form_message(line);
        }
        show_notification("소르바네 변환 완료", std::to_string(count) + "개 파일 이름을 변환했습니다");
    }
    // Unlike the initial pass, a poll sends renames and failures as two notifications when both
    // occurred.
    if (!failed.empty()) {
        const size_t count = failed.count();
        for (const std::string& line : failed.take()) {
            log_form_message(line);
        }
        show_notification("소르바네 변환 실패",
                          std::to_string(count) + "개 실패 / 예: " + log_text_unescaped(first_failed));
    }
    // What was kept for entries that are gone is dropped with them.
    forget_entries_not_met(folder_path, met);
    // A poll that renamed nothing leaves the tree as it found it (changes made meanwhile
    // are reported by the change source at the next poll).
    watched->refresh(renamed_in, look);
}

} // namespace sorvane

/*
 * Carries one pass over a watched folder from lock to tree refresh, renaming NFD entries and
 * logging what came of it. run() fixes the order: the folder is located, the tree updated under a
 * fresh look number, each NFD entry handed to take_entry(), and then the lists, the entry memory
 * and the tree records are settled. take_entry() fills the counters, renamed directories and met
 * paths that the closing steps read. Nothing resets the failure count, so each pass needs its own
 * object.
 */
#include "helper/folder_pass.h"

#include "helper/entry_memory.h"
#include "helper/helper_log.h"
#include "helper/watched_folder.h"
#include "shared/log_format.h"
#include "shared/paths.h"
#include "shared/system_error.h"

namespace sorvane {
namespace {

std::string reason_or_unknown(const std::string& reason) {
    return reason.empty() ? "알 수 없는 오류" : reason;
}

} // namespace

FolderPass::FolderPass(Kind kind, WatchedFolder& watched, EntryMemory& memory, HelperLog& log)
    : kind_(kind), watched_(watched), memory_(memory), log_(log) {}

void FolderPass::run() {
    // Held until run() returns, so that the walk, the log lines and the tree refresh belong to one
    // pass.
    const std::unique_lock turn = watched_.lock_for_pass();
    if (!folder_ready()) {
        // Leaving here skips forget_not_met(), so an unreachable folder does not count as one
        // whose entries are all gone.
        return;
    }
    // Taken before the update, which stamps changed entries with this number; take_entry()
    // compares against it.
    look_ = watched_.next_look();
    update_tree();
    watched_.tree().visit_nfd(
        watched_.root_fd(), watched_.path(),
        [&](DirectoryNode& node, size_t index, int directory_fd, const std::string& directory) {
            take_entry(node, index, directory_fd, directory);
        });
    report();
    // What was kept for entries that are gone is dropped with them.
    memory_.forget_not_met(watched_.path(), met_);
    refresh_tree();
}

bool FolderPass::folder_ready() {
    const std::string& folder_path = watched_.path();
    int error = 0;
    const FolderAccess access = watched_.locate(&error);
    // The initial pass says nothing of a missing folder and leaves the missing and readable notes
    // alone; the polls keep those.
    if (kind_ == Kind::Poll) {
        // Nothing, a file or a link in the folder's place: no folder to watch, it is missing.
        if (access == FolderAccess::Missing) {
            if (watched_.note_missing()) {
                log_.log_message(folder_missing_message(folder_path));
            }
            return false;
        }
        // Reached for an unreadable folder too: it exists, so it counts as back before the
        // unreadable check below.
        if (watched_.note_present()) {
            log_.log_message(folder_restored_message(folder_path));
        }
    }
    if (access == FolderAccess::Unreadable) {
        if (watched_.note_unreadable()) {
            log_.log_message("감시 폴더를 읽을 수 없습니다: " + folder_path + " (" + errno_message(error) +
                             ")");
        }
        return false;
    }
    if (access != FolderAccess::Ready) {
        return false; // nothing to convert; the polls report what they find
    }
    if (kind_ == Kind::Poll) {
        watched_.note_readable();
    }
    return true;
}

void FolderPass::update_tree() {
    std::vector<std::string> notices;
    try {
        watched_.update(look_, &notices);
    } catch (const std::exception& e) {
        // The walk stopped (out of memory, say): the pass goes on with the tree it has.
        log_.log_message("폴더 상태 확인 실패: " + std::string(e.what()));
    }
    for (const auto& notice : notices) {
        log_.log_message(notice);
    }
}

void FolderPass::take_entry(DirectoryNode& node, size_t index, int directory_fd,
                            const std::string& directory) {
    const TreeEntry& entry = node.entries[index];
    // A copy, because note_rename() needs the old name after rename_entry() has put the new one in
    // the tree.
    const std::string filename(node.entry_name(entry));
    const bool initial = kind_ == Kind::Initial;
    // The update stamps an entry with the current look when its name was not there before or its
    // modification time differs. With look 7, an entry stamped 7 is new and one stamped 5 dates
    // from an earlier update.
    const bool is_new = !initial && entry.changed_at == look_;
    if (initial) {
        log_.log_message("초기 NFD 파일 변환 시도: " + filename);
    } else if (is_new) {
        log_.log_message("새 NFD 파일 감지: " + filename);
    }
    std::string path = join_path(directory, filename);
    if (!initial) {
        met_.insert(path);
    }
    const SettleRule rule{true, initial ? std::optional(kInitialPassMinAge) : std::nullopt};
    const ConversionResult result = convert_entry(directory_fd, directory, filename, rule, memory_, log_);
    bool report = true;
    if (initial) {
        // Only what is kept per entry is looked for among the entries met.
        if (memory_.keeps_state_for(path)) {
            met_.insert(std::move(path));
        }
    } else {
        report = memory_.take_report(path, is_new, result.outcome == ConversionOutcome::StillWriting);
    }
    if (result.success()) {
        renamed_.add(renamed_item(filename, result.nfc_name));
        note_rename(node, index, filename, result.nfc_name);
    } else if (!initial && result.outcome == ConversionOutcome::StillWriting) {
        if (is_new) {
            log_.log_message("대기 중 (쓰기 중인 파일): " + filename + " — 다음 주기에 재시도");
        }
    } else if (report) {
        // The initial pass has no waiting state: report stays true, so an entry still being
        // written counts as a failure there.
        list_failure(filename, result);
    }
}

void FolderPass::list_failure(const std::string& filename, const ConversionResult& result) {
    const std::string reason = failure_reason(result);
    if (kind_ == Kind::Initial) {
        // Only the first failure is kept as the example for the event line; later ones just raise
        // the count.
        if (failed_count_++ == 0) {
            first_failed_ = rename_failed_item(filename, reason_or_unknown(reason));
        }
        log_.log_message("초기 변환 실패: " + filename + " (" + reason + ")");
        return;
    }
    std::string item = rename_failed_item(filename, reason_or_unknown(reason));
    failed_.add(item);
    if (failed_count_++ == 0) {
        first_failed_ = std::move(item);
    }
}

void FolderPass::note_rename(DirectoryNode& node, size_t index, const std::string& from,
                             const std::string& to) {
    watched_.tree().rename_entry(node, index, to);
    if (node.watch >= 0) {
        watched_.source().expect_own_rename(node.watch, from, to);
    }
    // visit_nfd() finishes a directory's entries before going on to another, so comparing with the
    // last one is enough to hold each directory once.
    if (renamed_in_.empty() || renamed_in_.back() != &node) {
        renamed_in_.push_back(&node);
    }
}

void FolderPass::report() {
    auto example = [&] {
        return std::to_string(failed_count_) + "개 실패 / 예: " + log_text_unescaped(first_failed_);
    };
    const size_t renamed = renamed_.count();
    for (const std::string& line : renamed_.take()) {
        log_.log_form_message(line);
    }
    if (kind_ == Kind::Initial) {
        // With 3 renamed and 1 failed, the initial pass logs one event ending in "(1개 실패)"; a poll
        // logs one event for the renames and another for the failure.
        if (renamed > 0) {
            std::string message =
                "초기 스캔에서 " + std::to_string(renamed) + "개 파일이 NFC 변환되었습니다.";
            if (failed_count_ > 0) {
                message += " (" + std::to_string(failed_count_) + "개 실패)";
            }
            log_.log_event("초기 NFC 변환", message);
        } else if (failed_count_ > 0) {
            log_.log_event("초기 NFC 변환 실패", example());
        }
        return;
    }
    if (renamed > 0) {
        log_.log_event("소르바네 변환 완료", std::to_string(renamed) + "개 파일 이름을 변환했습니다");
    }
    if (failed_count_ > 0) {
        for (const std::string& line : failed_.take()) {
            log_.log_form_message(line);
        }
        log_.log_event("소르바네 변환 실패", example());
    }
}

void FolderPass::refresh_tree() {
    if (kind_ == Kind::Initial) {
        // The tree already shows the renamed entries: only the records of the
        // directories they lie in are brought up to date (their times changed).
        watched_.refresh_records(renamed_in_, look_);
    } else {
        // A poll that renamed nothing leaves the tree as it found it (changes made
        // meanwhile are reported by the change source at the next poll).
        watched_.refresh(renamed_in_, look_);
    }
}

} // namespace sorvane

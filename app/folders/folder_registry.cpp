/*
 * Runs the flows for adding, removing and opening a folder around an in-memory copy of the
 * configured list. A change is written to the configuration first, then reload refreshes the copy
 * and signals the window, and only then is the conversion side told to follow. Adding passes a
 * series of gates, and ending at one of them before the write leaves the list as it was. The look
 * at a new folder runs on a worker thread held in checks_, and its result comes back to this
 * object's thread through queued calls.
 */
#include "app/folders/folder_registry.h"
#include "app/base/qt_bridges.h"

#include "app/base/folder_change_follower.h"
#include "app/base/user_prompts.h"
#include "app/branding/branding.h"
#include "app/folders/folder_check_worker.h"
#include "platform/desktop_words.h"
#include "platform/folder_opener.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"
#include "shared/dangerous_path.h"
#include "shared/paths.h"
#include "shared/repository_rules.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace sorvane {

using Icon = UserPrompts::Icon;

// The list is read here directly, not through reload, so no signal is sent during construction;
// the window has to ask for the first state itself.
FolderRegistry::FolderRegistry(std::string home, ConfigManager& config, FolderOpener& opener,
                               FolderChangeFollower& conversion, UserPrompts& prompts, QObject* parent)
    : QObject(parent), home_(std::move(home)), config_(config), opener_(opener), conversion_(conversion),
      prompts_(prompts), folders_(config.checked_folders()) {}

void FolderRegistry::reload() {
    folders_ = config_.checked_folders();
    emit foldersChanged();
}

bool FolderRegistry::guide_accepted() {
    if (config_.flag(config_key::kFolderAddGuideNotified)) {
        return true;
    }
    // No value means the guide was turned down, which ends the add. False means it was accepted
    // but will be shown again next time; only true stores the flag.
    const std::optional<bool> dont_show_again = prompts_.folder_add_guide();
    if (!dont_show_again) {
        return false;
    }
    if (*dont_show_again) {
        config_.set_flag(config_key::kFolderAddGuideNotified, true);
    }
    return true;
}

void FolderRegistry::add() {
    // Busy is tested first, so the guide does not appear for an add that would be refused anyway.
    if (conversion_.refuse_while_busy() || !guide_accepted()) {
        return;
    }
    const QString start = QString::fromStdString(join_path(home_, "Desktop"));
    const QString chosen = prompts_.choose_folder(QStringLiteral("자동 변환에 추가할 폴더 선택"), start);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string folder = qstring_to_path(chosen);
    // The match is on the exact path string. A folder already listed ends the flow without a
    // message.
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) {
        return;
    }
    const PathVerdict verdict = is_dangerous_path(folder, home_);
    if (verdict.refused) {
        prompts_.show_message(
            Icon::Warning, QStringLiteral("차단된 경로"),
            QStringLiteral("이 경로는 안전을 위해 자동 변환 폴더로 추가할 수 없습니다.\n\n") +
                QString::fromStdString(verdict.reason));
        return;
    }
    // The helper would leave such a folder alone as a whole: watching it would only
    // look as if its names were kept in NFC.
    if (is_work_tree(folder)) {
        prompts_.show_message(
            Icon::Warning, QStringLiteral("저장소 폴더"),
            QStringLiteral("이 폴더는 버전 관리 저장소(Git 등)의 작업 폴더라서 자동 변환 폴더로 추가할 수 "
                           "없습니다.\n\n"
                           "저장소 안의 파일·폴더 이름은 저장소에 기록된 데이터입니다. 이름을 바꾸려면 "
                           "버전 관리 도구로 바꿔주세요(예: git mv).\n\n폴더: ") +
                QString::fromStdString(folder));
        return;
    }
    // Comes after the cheaper refusals, so a folder that can't be added is never walked. No value
    // means the user cancelled, and nothing has been stored yet.
    const std::optional<FolderCheck> check = check_new_folder(folder);
    if (!check) {
        return;
    }
    // Refused access only warns; the folder is still added below. Both texts go in through a
    // single arg call, so a "%1" inside a folder name is not replaced in turn.
    if (!check->access_ok) {
        prompts_.show_message(
            Icon::Warning, QStringLiteral("권한 필요"),
            (QStringLiteral("선택한 폴더에 접근하려면 권한이 필요합니다.\n\n") +
             QString::fromUtf8(desktop_words::folder_access_advice()) + QStringLiteral("\n\n폴더: %2"))
                .arg(QString::fromUtf8(branding::kAppNameKo), QString::fromStdString(folder)));
    }

    if (!config_.add_checked_folder(folder)) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("폴더 추가에 실패했습니다."));
        return;
    }
    // Must precede the call below, so that the copy of the list and the window already hold the
    // new folder when conversion follows the change.
    reload();
    // The result box comes after the agent has taken the new list, so that a failed
    // restart is told first and the box says whether conversion is still on.
    conversion_.follow_folder_change(
        true, [registry = QPointer<FolderRegistry>(this), chosen, non_nfc = check->non_nfc] {
            // The callback may run after this registry has been destroyed; the guarded pointer is
            // then null and the box is skipped.
            if (registry) {
                registry->report_added(chosen, non_nfc);
            }
        });
}

void FolderRegistry::report_added(const QString& shown, std::size_t non_nfc) {
    QString message = QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + shown;
    if (non_nfc != 0 && conversion_.enabled()) {
        // The count is filled into this literal alone and not into the joined message, so a
        // percent sign in the folder's path stays as it is.
        message += QStringLiteral("\n\n기존 NFD 파일 %1개가 감지되었습니다. 백그라운드에서 순차적으로 NFC로 "
                                  "변환됩니다.")
                       .arg(non_nfc);
    } else if (non_nfc != 0) {
        message += QStringLiteral("\n\n기존 NFD 파일 %1개 감지. 자동 변환 토글을 켜면 백그라운드에서 NFC로 "
                                  "바뀝니다.")
                       .arg(non_nfc);
    }
    prompts_.show_message(Icon::Information, QStringLiteral("성공"), message);
}

// Starts a thread for this look, then waits behind the note until `done` is called or the user
// cancels. The two ends are independent: the note closes on the result, while the thread is
// dropped from checks_ by a separate delivery once the worker has returned.
std::optional<FolderRegistry::FolderCheck> FolderRegistry::check_new_folder(const std::string& folder) {
    // The vector holds pointers, so this raw pointer stays valid when other checks are added or
    // erased.
    WorkerThread* const thread =
        checks_.emplace_back(std::make_unique<WorkerThread>(QStringLiteral("folder check"))).get();
    // The worker reads the thread's stop flag, which outlives it.
    const std::shared_ptr<const std::atomic<bool>> stop(std::shared_ptr<void>(), &thread->stop_flag());
    // Shared with the queued handler, because a result can still arrive after a cancelled wait has
    // returned and this frame is gone.
    auto check = std::make_shared<FolderCheck>();
    const bool ended = prompts_.wait_with_note(
        QStringLiteral("폴더 등록"), QStringLiteral("폴더 권한을 확인하는 중입니다..."),
        [&](std::function<void()> done) {
            thread->post([this, thread, folder, stop, check, done = std::move(done)] {
                FolderCheckWorker worker(folder, stop);
                // The result is stored before the note closes.
                connect(
                    &worker, &FolderCheckWorker::finished, this,
                    [check, done](bool access_ok, qulonglong non_nfc) {
                        *check = FolderCheck{access_ok, static_cast<std::size_t>(non_nfc)};
                        done();
                    },
                    Qt::QueuedConnection);
                // Blocks the worker thread until the look ends. The worker is a local object of
                // that thread, and its signal is queued, so the handler runs later on the
                // registry's thread.
                worker.run();
                // The thread goes once its one look has ended, whether or not the worker was
                // stopped and stayed silent; on the next turn, not inside its own delivery.
                thread->deliver(this, [this, thread] {
                    QTimer::singleShot(0, this, [this, thread] {
                        // Searches by pointer because positions shift when another check is
                        // erased. Erasing destroys the thread object, which is why this must not
                        // run on that thread.
                        std::erase_if(checks_, [thread](const auto& owned) { return owned.get() == thread; });
                    });
                });
            });
        });
    if (!ended) {
        // Only asks the worker to stop, without waiting for it. The thread remains in checks_
        // until its own delivery removes it.
        thread->request_stop();
        return std::nullopt;
    }
    return *check;
}

void FolderRegistry::remove(const std::optional<std::string>& selected) {
    if (!selected || folders_.empty()) {
        prompts_.show_message(Icon::Warning, QStringLiteral("경고"),
                              QStringLiteral("제거할 폴더를 선택해주세요."));
        return;
    }
    if (conversion_.refuse_while_busy()) {
        return;
    }
    if (!prompts_.confirm(QStringLiteral("다음 폴더를 자동 변환 목록에서 제거하시겠습니까?\n\n") +
                          QString::fromStdString(*selected))) {
        return;
    }
    // Looked up after the answer, so a folder that left the list while the box was open ends here
    // quietly.
    if (std::find(folders_.begin(), folders_.end(), *selected) == folders_.end()) {
        return;
    }
    if (!config_.remove_checked_folder(*selected)) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("폴더 제거에 실패했습니다."));
        return;
    }
    reload();
    // Reads the list as reloaded: removing one of two folders passes true, removing the last one
    // passes false.
    conversion_.follow_folder_change(!folders_.empty());
}

std::vector<FolderState> FolderRegistry::folder_states() const {
    std::vector<FolderState> states;
    states.reserve(folders_.size());
    for (const std::string& folder : folders_) {
        // The disk is looked at on every call and nothing is cached, so two calls may differ for
        // the same list.
        states.push_back({folder, !directory_exists(folder)});
    }
    return states;
}

void FolderRegistry::open(const std::optional<std::string>& selected) {
    if (!selected) {
        prompts_.show_message(Icon::Warning, QStringLiteral("경고"),
                              QStringLiteral("열 폴더를 먼저 선택해주세요."));
        return;
    }
    if (!directory_exists(*selected)) {
        prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                              QStringLiteral("폴더를 찾을 수 없습니다.\n\n") +
                                  QString::fromStdString(*selected));
        // The list itself is unchanged, but the signal makes the window ask for the states again
        // and show this folder as missing.
        reload();
        return;
    }
    if (const std::optional<std::string> error = opener_.open_folder(*selected)) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QString::fromUtf8(desktop_words::file_manager()) +
                                  QStringLiteral(" 열기 실패:\n") + QString::fromStdString(*error));
    }
    // Also sent after a failed opening, since it tells that the folder exists, which was checked
    // above, and not that the file manager opened it.
    emit folderPresent(*selected);
}

} // namespace sorvane

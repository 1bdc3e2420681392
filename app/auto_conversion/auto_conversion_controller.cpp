#include "app/auto_conversion/auto_conversion_controller.h"

#include "agent/launch_agent_manager.h"
#include "app/base/user_prompts.h"
#include "platform/desktop_words.h"
#include "shared/bundle_layout.h"
#include "shared/config_manager.h"
#include "shared/paths.h"

namespace sorvane {

using Icon = UserPrompts::Icon;

AutoConversionController::AutoConversionController(ConfigManager& config, LaunchAgentManager& manager,
                                                   std::function<LaunchAgentStatus()> agent_status,
                                                   std::string executable_path, UserPrompts& prompts,
                                                   QObject* parent)
    : QObject(parent), config_(config), manager_(manager), executable_path_(std::move(executable_path)),
      prompts_(prompts), worker_(manager, std::move(agent_status)), thread_(QStringLiteral("login agent")) {
    const bool flagged = config_.is_launch_agent_enabled();
    status_.installed = status_.running = status_.enabled_in_config = flagged;
}

// The thread's end runs every job asked for (a removal the user asked for must not be
// lost); status reads nobody will see are skipped.
AutoConversionController::~AutoConversionController() = default;

bool AutoConversionController::enabled() const {
    return config_.is_launch_agent_enabled();
}

void AutoConversionController::post_job(LaunchAgentWorker::Job job, JobDone done) {
    thread_.post([this, job, done = std::move(done)] {
        const OperationResult result = worker_.run(job);
        if (thread_.stopping()) {
            return;
        }
        // The status after the job comes with its result, so the window never shows the
        // job's outcome beside the status from before it.
        const LaunchAgentStatus status = worker_.read_status();
        thread_.deliver(this, [this, done, result, status] {
            status_ = status;
            emit statusChanged();
            done(result);
        });
    });
}

void AutoConversionController::post_status_read() {
    thread_.post([this] {
        if (thread_.stopping()) {
            return;
        }
        const LaunchAgentStatus status = worker_.read_status();
        thread_.deliver(this, [this, status] { on_status_read(status); });
    });
}

// Shows the configured state at once and marks the next answer for reconcile, which corrects the
// switch if the agent says otherwise.
void AutoConversionController::sync_with_agent() {
    reconcile_on_answer_ = true;
    refresh_status();
    emit switchStateChanged(config_.is_launch_agent_enabled());
}

void AutoConversionController::refresh_status() {
    // Requests that come while a read is on its way share one more read after it, so the
    // answer always postdates the last request.
    if (reading_ == Reading::Idle) {
        reading_ = Reading::Once;
        post_status_read();
    } else {
        // Three requests in a row cause two reads: the first sets Once and posts, the second and
        // third both leave Again, and the answer starts a single further read.
        reading_ = Reading::Again;
    }
}

void AutoConversionController::on_status_read(const LaunchAgentStatus& status) {
    // Noted before the reset, because refresh_status posts a read only from Idle.
    const bool again = reading_ == Reading::Again;
    reading_ = Reading::Idle;
    if (reconcile_on_answer_) {
        reconcile_on_answer_ = false;
        reconcile(status);
    } else {
        status_ = status;
        emit statusChanged();
    }
    if (again) {
        refresh_status();
    }
}

// Settles the configuration against the agent without ever installing one. Flag off but agent
// installed removes the agent; flag on but agent missing turns the flag off; otherwise the two
// agree and the status is simply shown.
void AutoConversionController::reconcile(const LaunchAgentStatus& status) {
    if (busy_) {
        // The user moved the switch before the answer came: the job decides.
        return;
    }
    const bool enabled_now = config_.is_launch_agent_enabled();
    if (!enabled_now && status.installed) {
        // An agent the configuration does not know of goes; the status is shown after.
        reconciling_ = true;
        post_job(LaunchAgentWorker::Job::Uninstall, [this](const OperationResult&) {
            reconciling_ = false;
            emit switchStateChanged(config_.is_launch_agent_enabled());
        });
        return;
    }
    if (enabled_now && !status.installed) {
        config_.set_launch_agent_enabled(false);
    }
    status_ = status;
    // The status was read before the flag may have been cleared above, so this field is brought up
    // to date.
    status_.enabled_in_config = config_.is_launch_agent_enabled();
    emit switchStateChanged(status_.enabled_in_config);
    emit statusChanged();
}

void AutoConversionController::request(bool install, bool has_folders) {
    if (busy_) {
        emit switchStateChanged(enabled());
        return;
    }
    busy_ = true;
    busy_installing_ = install;
    // The disabled switch and the busy texts are drawn when the window's loop next
    // turns: the checks below are quick, and the job itself runs on the agent thread.
    emit busyChanged(true, install);

    if (install) {
        if (const std::optional<EnableError> error = validate_enable(has_folders)) {
            busy_ = false;
            emit busyChanged(false, install);
            emit statusChanged();
            emit switchStateChanged(enabled());
            switch (error->kind) {
            case EnableRefusal::DevelopmentBuild:
                prompts_.show_message(Icon::Warning, QStringLiteral("개발 모드 안내"), error->message);
                break;
            case EnableRefusal::HelperMissing:
                prompts_.show_message(Icon::Critical, QStringLiteral("오류"), error->message);
                break;
            case EnableRefusal::NoFolders:
                prompts_.show_message(Icon::Warning, QStringLiteral("안내"), error->message);
                break;
            }
            return;
        }
    }
    run_switch_job(install);
}

std::optional<EnableError> AutoConversionController::validate_enable(bool has_folders) const {
    if (!has_folders) {
        return EnableError{EnableRefusal::NoFolders,
                           QStringLiteral("자동 변환을 켜려면 먼저 폴더를 추가해주세요.")};
    }
    const std::string helper_path = manager_.helper_path();
    if (path_exists(helper_path)) {
        return std::nullopt;
    }
    const QString shown = QString::fromStdString(helper_path);
    if (!is_packaged_executable(executable_path_)) {
        return EnableError{EnableRefusal::DevelopmentBuild,
                           QStringLiteral("자동 변환은 빌드된 Helper 바이너리가 필요합니다.\n\n"
                                          "./build_and_sign.sh로 빌드한 후 Applications에 설치된\n"
                                          "정식 앱에서만 동작합니다.\n\n필요 경로: %1")
                               .arg(shown)};
    }
    return EnableError{
        EnableRefusal::HelperMissing,
        QStringLiteral("Helper 파일을 찾을 수 없습니다.\n\n%1\n\n앱을 다시 설치해주세요.").arg(shown)};
}

void AutoConversionController::run_switch_job(bool install) {
    post_job(install ? LaunchAgentWorker::Job::Install : LaunchAgentWorker::Job::Uninstall,
             [this, install](const OperationResult& result) { on_switch_job_finished(install, result); });
}

void AutoConversionController::on_switch_job_finished(bool install, const OperationResult& result) {
    const bool success = result.success;
    const QString message = QString::fromStdString(result.message);
    busy_ = false;
    emit busyChanged(false, install);
    if (install && success) {
        emit switchStateChanged(true);
        prompts_.show_message(
            Icon::Information, QStringLiteral("활성화 완료"),
            QStringLiteral("자동 변환이 켜졌습니다.\n\n등록된 폴더 안에 한글 파일이 새로 생기면\n"
                           "자동으로 호환 가능한 형태로 바뀝니다."));
    } else if (install) {
        emit switchStateChanged(false);
        prompts_.show_message(
            Icon::Critical, QStringLiteral("활성화 실패"),
            QStringLiteral("자동 변환을 켜지 못했습니다.\n\n원인: %1\n\n잠시 후 다시 시도하시거나, "
                           "%2\n기존 등록을 제거한 뒤 다시 시도해주세요.")
                .arg(message, QString::fromUtf8(desktop_words::login_items_place())));
    } else if (success) {
        emit switchStateChanged(false);
        prompts_.show_message(Icon::Information, QStringLiteral("알림"),
                              QStringLiteral("자동 변환이 꺼졌습니다."));
    } else {
        emit switchStateChanged(true);
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("자동 변환을 끄지 못했습니다.\n\n%1").arg(message));
    }
}

// True means the message has been shown and the caller must drop its change. Only jobs started
// through request count as busy.
bool AutoConversionController::refuse_while_busy() {
    if (!busy_) {
        return false;
    }
    // The switch's job and a folder change would both drive the agent at once; the job
    // ends within its time-outs, so the user is asked to come back then.
    prompts_.show_message(Icon::Information, QStringLiteral("안내"),
                          QStringLiteral("자동 변환을 %1 중입니다.\n끝난 뒤에 다시 시도해주세요.")
                              .arg(busy_installing_ ? QStringLiteral("켜는") : QStringLiteral("끄는")));
    return true;
}

// `then` may be empty. It is called at once when conversion is off, otherwise after the job,
// whether that worked or not; a controller that is closing drops it.
void AutoConversionController::follow_folder_change(bool has_folders, std::function<void()> then) {
    if (!config_.is_launch_agent_enabled()) {
        if (then) {
            then();
        }
        return;
    }
    if (has_folders) {
        // The helper reads the folder list when it starts.
        post_job(LaunchAgentWorker::Job::Restart,
                 [this, then = std::move(then)](const OperationResult& result) {
                     // Handled before `then`, so the flag is already off when the caller
                     // continues.
                     if (!result.success) {
                         handle_restart_failure(QString::fromStdString(result.message));
                     }
                     if (then) {
                         then();
                     }
                 });
    } else {
        // Nothing left to watch: the agent goes, which also records conversion as off.
        emit switchStateChanged(false);
        post_job(LaunchAgentWorker::Job::Uninstall, [then = std::move(then)](const OperationResult&) {
            if (then) {
                then();
            }
        });
    }
}

void AutoConversionController::handle_restart_failure(const QString& message) {
    config_.set_launch_agent_enabled(false);
    emit switchStateChanged(false);
    post_job(LaunchAgentWorker::Job::Uninstall, [](const OperationResult&) {});
    prompts_.show_message(
        Icon::Warning, QStringLiteral("자동 변환 중단"),
        QStringLiteral("자동 변환을 다시 시작하지 못했습니다.\n안전을 위해 자동 변환을 꺼두었습니다.\n\n"
                       "원인: %1\n\n토글을 다시 켜주세요. 반복되면 %2\n"
                       "기존 등록을 제거한 뒤 재시도해주세요.")
            .arg(message, QString::fromUtf8(desktop_words::login_items_place())));
}

} // namespace sorvane

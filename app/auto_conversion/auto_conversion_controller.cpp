// The auto-conversion switch: its programmatic setting, the start-up reconciliation of
// the configuration with the agent, the status display, the click handler with its
// validation and busy state, the install or uninstall job on a worker thread and its
// result, and switching off after a failed restart.
#include "app/main_window/main_window.h"

#include "agent/launch_agent_manager.h"
#include "app/auto_conversion/launch_agent_worker.h"
#include "app/toggle_switch.h"
#include "shared/bundle_layout.h"
#include "shared/paths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QThread>

namespace sorvane {

namespace {
// A modal box with one button over the window; file-system text inside it stays text.
void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void SorvaneApp::set_auto_switch_checked(bool checked) {
    const QSignalBlocker blocker(auto_checker_switch);
    auto_checker_switch->setChecked(checked);
}

void SorvaneApp::sync_launch_agent_state() {
    bool enabled = config_manager->is_launch_agent_enabled();
    const LaunchAgentStatus status = query_agent_status();
    if (enabled && !status.installed) {
        config_manager->set_launch_agent_enabled(false);
    } else if (!enabled && status.installed) {
        launch_agent_manager->uninstall_launch_agent();
    }
    enabled = config_manager->is_launch_agent_enabled();
    set_auto_switch_checked(enabled);
}

void SorvaneApp::update_launch_agent_status() {
    const LaunchAgentStatus status = query_agent_status();
    QString status_text;
    const char* status_color = "#B91C1C";
    QString caption = QStringLiteral("OFF");
    const char* switch_color = "#94A3B8";
    if (status.installed && status.running) {
        status_color = "#065F46";
        caption = QStringLiteral("ON");
        switch_color = "#15803D";
    } else if (status.installed) {
        status_text = QStringLiteral("자동 변환이 등록되어 있지만 현재 실행 중이 아닙니다.");
        status_color = "#9A3412";
        switch_color = "#9A3412";
    }
    launch_agent_status_label->setText(status_text);
    launch_agent_status_label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 500;").arg(QLatin1String(status_color)));
    auto_switch_label->setText(caption);
    auto_switch_label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700; "
                                                    "letter-spacing: 0.08em;")
                                         .arg(QLatin1String(switch_color)));
    _refresh_hero_status();
    _refresh_tray_state();
}

void SorvaneApp::toggle_auto_checking(int /*state*/) {
    if (_launch_agent_busy) {
        set_auto_switch_checked(config_manager->is_launch_agent_enabled());
        return;
    }
    const bool install = auto_checker_switch->isChecked();
    _enter_busy_ui(install);
    // Draw the disabled switch and the busy texts before any slow work starts.
    QCoreApplication::processEvents();

    if (install) {
        if (const std::optional<EnableError> error = _validate_enable()) {
            _exit_busy_ui();
            set_auto_switch_checked(config_manager->is_launch_agent_enabled());
            if (error->kind == QLatin1String("dev_mode")) {
                show_box(this, QMessageBox::Warning, QStringLiteral("개발 모드 안내"), error->message);
            } else if (error->kind == QLatin1String("helper")) {
                show_box(this, QMessageBox::Critical, QStringLiteral("오류"), error->message);
            } else {
                show_box(this, QMessageBox::Warning, QStringLiteral("안내"), error->message);
            }
            return;
        }
    }
    _run_launch_agent_async(install);
}

std::optional<SorvaneApp::EnableError> SorvaneApp::_validate_enable() {
    if (watched_folders.empty()) {
        return EnableError{QStringLiteral("empty"),
                           QStringLiteral("자동 변환을 켜려면 먼저 폴더를 추가해주세요.")};
    }
    const std::string helper_path = launch_agent_manager->get_helper_path();
    if (path_exists(helper_path)) {
        return std::nullopt;
    }
    const QString shown = QString::fromStdString(helper_path);
    if (!is_packaged_executable(context.executable_path)) {
        return EnableError{QStringLiteral("dev_mode"),
                           QStringLiteral("자동 변환은 빌드된 Helper 바이너리가 필요합니다.\n\n"
                                          "./build_and_sign.sh로 빌드한 후 Applications에 설치된\n"
                                          "정식 앱에서만 동작합니다.\n\n필요 경로: %1")
                               .arg(shown)};
    }
    return EnableError{
        QStringLiteral("helper"),
        QStringLiteral("Helper 파일을 찾을 수 없습니다.\n\n%1\n\n앱을 다시 설치해주세요.").arg(shown)};
}

void SorvaneApp::_enter_busy_ui(bool install) {
    _launch_agent_busy = true;
    _launch_agent_busy_installing = install;
    auto_checker_switch->setEnabled(false);
    auto_switch_label->setText(QStringLiteral("처리 중…"));
    auto_switch_label->setStyleSheet(QStringLiteral("color: #2563EB; font-size: 12px; font-weight: 700;"));
    launch_agent_status_label->setText(
        QStringLiteral("⏳ 자동 변환을 %1 중입니다. macOS 권한 알림이 뜨면 그냥 두셔도 됩니다…")
            .arg(install ? QStringLiteral("켜는") : QStringLiteral("끄는")));
    launch_agent_status_label->setStyleSheet(
        QStringLiteral("color: #1E40AF; font-size: 13px; font-weight: 600;"));
}

void SorvaneApp::_exit_busy_ui() {
    _launch_agent_busy = false;
    auto_checker_switch->setEnabled(true);
    update_launch_agent_status();
}

void SorvaneApp::_run_launch_agent_async(bool install) {
    auto* thread = new QThread(this);
    auto* worker = new LaunchAgentWorker(launch_agent_manager.get(), install);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &LaunchAgentWorker::run);
    connect(worker, &LaunchAgentWorker::finished, this,
            [this](bool job_install, bool success, const QString& message) {
                _on_launch_agent_finished(job_install, success, message);
            });
    connect(worker, &LaunchAgentWorker::finished, thread, &QThread::quit);
    connect(worker, &LaunchAgentWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    _launch_agent_thread = thread;
    _launch_agent_worker = worker;
    thread->start();
}

void SorvaneApp::_on_launch_agent_finished(bool install, bool success, const QString& message) {
    _launch_agent_busy = false;
    auto_checker_switch->setEnabled(true);
    if (install && success) {
        set_auto_switch_checked(true);
        show_box(this, QMessageBox::Information, QStringLiteral("활성화 완료"),
                 QStringLiteral("자동 변환이 켜졌습니다.\n\n등록된 폴더 안에 한글 파일이 새로 생기면\n"
                                "자동으로 호환 가능한 형태로 바뀝니다."));
    } else if (install) {
        set_auto_switch_checked(false);
        show_box(
            this, QMessageBox::Critical, QStringLiteral("활성화 실패"),
            QStringLiteral("자동 변환을 켜지 못했습니다.\n\n원인: %1\n\n잠시 후 다시 시도하시거나, "
                           "시스템 설정 > 일반 > 로그인 항목에서\n기존 등록을 제거한 뒤 다시 시도해주세요.")
                .arg(message));
    } else if (success) {
        set_auto_switch_checked(false);
        show_box(this, QMessageBox::Information, QStringLiteral("알림"),
                 QStringLiteral("자동 변환이 꺼졌습니다."));
    } else {
        set_auto_switch_checked(true);
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("자동 변환을 끄지 못했습니다.\n\n%1").arg(message));
    }
    update_launch_agent_status();
    _refresh_tray_state();
}

void SorvaneApp::_handle_launch_agent_failure(const QString& message) {
    config_manager->set_launch_agent_enabled(false);
    set_auto_switch_checked(false);
    launch_agent_manager->uninstall_launch_agent();
    show_box(
        this, QMessageBox::Warning, QStringLiteral("자동 변환 중단"),
        QStringLiteral("자동 변환을 다시 시작하지 못했습니다.\n안전을 위해 자동 변환을 꺼두었습니다.\n\n"
                       "원인: %1\n\n토글을 다시 켜주세요. 반복되면 시스템 설정 > 일반 > 로그인 항목에서\n"
                       "기존 등록을 제거한 뒤 재시도해주세요.")
            .arg(message));
}

void SorvaneApp::_wait_for_launch_agent_job() {
    if (_launch_agent_thread && _launch_agent_thread->isRunning()) {
        _launch_agent_thread->wait();
    }
}

} // namespace sorvane

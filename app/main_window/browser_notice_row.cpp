// The browser notice banner and the secondary dialogs opened from the main window.
#include "app/main_window/main_window.h"

#include "app/about_dialog.h"
#include "app/browser_compat_dialog.h"
#include "app/clickable_frame.h"
#include "app/log_viewer_dialog.h"
#include "app/resource_paths.h"
#include "app/settings_dialog.h"
#include "shared/log_writer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sorvane {

QFrame* SorvaneApp::_build_browser_warning_row() {
    auto* banner = new ClickableFrame;
    banner->setObjectName(QStringLiteral("browserWarnBtn"));
    banner->setCursor(Qt::PointingHandCursor);
    banner->setToolTip(QStringLiteral("자세히 보기 — 호환성 안내 다이얼로그 열기"));
    connect(banner, &ClickableFrame::clicked, this, [this] { _show_browser_compat_dialog(); });

    auto* layout = new QVBoxLayout(banner);
    layout->setContentsMargins(16, 11, 16, 11);
    layout->setSpacing(4);
    const QString first_line =
        QStringLiteral("※  크롬·파이어폭스(브라우저), 아웃룩(메일앱)은 파일명을 강제로 NFD 로 재변환합니다.");
    auto* first = new QLabel(first_line);
    first->setObjectName(QStringLiteral("browserWarnLabel"));
    first->setTextFormat(Qt::PlainText);
    auto* second = new QLabel(QStringLiteral(
        "&nbsp;&nbsp;&nbsp;&nbsp;변환 후 발송 시 꼭 <u>사파리</u> 또는 <u>애플 메일</u>(첨부 버튼 사용), "
        "<u>썬더버드</u>(메일앱)를 사용하세요.&nbsp;&nbsp;›"));
    second->setObjectName(QStringLiteral("browserWarnLabel"));
    second->setTextFormat(Qt::RichText);
    for (QLabel* label : {first, second}) {
        label->setWordWrap(true);
        // Clicks on the text must reach the banner.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        layout->addWidget(label);
    }
    banner->setAccessibleName(first_line);
    banner->setAccessibleDescription(banner->toolTip());
    return banner;
}

// Each dialog is made anew for every opening and lives only while it is shown.
void SorvaneApp::_show_browser_compat_dialog() {
    BrowserCompatDialog dialog(this);
    dialog.exec();
}

void SorvaneApp::show_settings_dialog() {
    SettingsDialog::Callbacks callbacks;
    callbacks.show_log = [this] { show_log_viewer(); };
    callbacks.show_about = [this] { show_about(); };
    callbacks.quit = [this] { _quit_application(); };
    callbacks.sound_toggled = [this](bool checked) { _on_sound_toggled(checked); };
    SettingsDialog dialog(*config_manager, std::move(callbacks), this);
    dialog.exec();
}

void SorvaneApp::show_log_viewer() {
    LogViewerDialog dialog(central_log_path_for(context.home), this);
    dialog.exec();
}

void SorvaneApp::show_about() {
    AboutDialog dialog(icon_path_in(context.resource_base), this);
    dialog.exec();
}

} // namespace sorvane

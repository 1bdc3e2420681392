#include "app/startup/startup.h"

#include "app/dialogs/message_box.h"
#include "app/main_window/main_window.h"
#include "app/startup/branding.h"
#include "app/startup/onboarding_gate.h"
#include "app/startup/resource_paths.h"
#include "app/startup/single_instance.h"
#include "app/theme/bundled_fonts.h"
#include "app/widgets/clickable_frame.h"
#include "app/widgets/qt_bridges.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <iostream>
#include <system_error>

namespace sorvane {

void configure_application(QApplication& app) {
    app.setApplicationName(QString::fromUtf8(branding::kAppNameKo));
    app.setApplicationDisplayName(QString::fromUtf8(branding::kAppNameKo));
    app.setOrganizationName(QString::fromUtf8(branding::kOrganizationName));
    app.setOrganizationDomain(QString::fromUtf8(branding::kOrganizationDomain));
    app.setApplicationVersion(QString::fromUtf8(branding::kAppVersion));
    // Desktops match the window with the installed <identifier>.desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(branding::kBundleIdentifier));
    install_widget_accessibility();
    // Every text is Korean, so the toolkit's own buttons (Yes, No, OK) are too.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }

    _load_bundled_fonts();
    QFont font;
    font.setFamilies(application_font_families());
    // 13 px at the default 96 DPI; in points, so the desktop's text scaling enlarges it.
    font.setPointSizeF(9.75);
    QApplication::setFont(font);

    const QString icon_file = icon_path();
    if (QFileInfo::exists(icon_file)) {
        QApplication::setWindowIcon(QIcon(icon_file));
    }
    // The application lives on in the tray after its window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

namespace {

// A later start asked for the window: the main window comes back from the tray, or,
// before it exists, the dialog in front (the introduction) is raised.
void bring_forward(MainWindow* window) {
    if (window != nullptr) {
        window->bring_to_front();
        return;
    }
    if (QWidget* front = QApplication::activeModalWidget()) {
        front->raise();
        front->activateWindow();
    }
}

} // namespace

int run_application(int argc, char** argv) {
    QApplication app(argc, argv);
    // Before anything else: a second start only hands over to the first.
    SingleInstance instance(SingleInstance::runtime_folder(), SingleInstance::current_session_key());
    QString listen_error;
    if (!instance.claim(&listen_error)) {
        if (instance.ask_to_show(std::chrono::seconds(10))) {
            return 0;
        }
        std::cerr << "소르바네가 이미 실행 중이지만 응답하지 않습니다: "
                  << qstring_to_utf8(instance.lock_path()) << "\n";
        return 1;
    }
    if (!listen_error.isEmpty()) {
        // Still the one instance; a later start just cannot reach it.
        std::cerr << "[single-instance] " << qstring_to_utf8(listen_error) << "\n";
    }
    configure_application(app);
    MainWindow* shown = nullptr;
    QObject::connect(&instance, &SingleInstance::show_requested, &app, [&shown] { bring_forward(shown); });

    try {
        const ConfigManager config;
        ensure_onboarding(config, nullptr);

        MainWindow window;
        shown = &window;
        window.show();
        window.raise();
        window.activateWindow();
        const int status = QApplication::exec();
        shown = nullptr;
        return status;
    } catch (const std::system_error& error) {
        // Without its configuration folder the application cannot work: say why.
        show_message_box(nullptr, QMessageBox::Critical, QString::fromUtf8(branding::kAppNameKo),
                         QStringLiteral("설정 폴더를 만들 수 없어 앱을 시작하지 못했습니다.\n\n%1")
                             .arg(QString::fromLocal8Bit(error.what())));
        return 1;
    }
}

} // namespace sorvane

#include "app/startup/startup.h"

#include "app/base/qt_bridges.h"
#include "app/base/start_request.h"
#include "app/branding/branding.h"
#include "app/dialogs/message_box.h"
#include "app/main_window/main_window.h"
#include "app/resources/resource_paths.h"
#include "app/startup/onboarding_gate.h"
#include "app/startup/single_instance.h"
#include "app/theme/bundled_fonts.h"
#include "app/widgets/clickable_frame.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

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

    // The fonts folder of the application's resources, reported on standard output.
    load_fonts_from(fonts_dir(resource_base_path()), std::cout);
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
    const StartRequest request = StartRequest::parse(QApplication::arguments(), QDir::currentPath());
    if (!request.unknown_option.isEmpty()) {
        std::cerr << "알 수 없는 옵션입니다: " << qstring_to_utf8(request.unknown_option) << "\n"
                  << "사용법: sorvane [" << StartRequest::kBackgroundOption << "] [--] [파일 또는 폴더...]\n";
        return 2;
    }
    // Before anything else: a second start only hands over to the first.
    std::unique_ptr<SingleInstance> instance;
    QString instance_error;
    if (const std::optional<QString> folder = SingleInstance::runtime_folder(&instance_error)) {
        instance = std::make_unique<SingleInstance>(*folder, SingleInstance::current_session_key());
        switch (instance->claim(&instance_error)) {
        case SingleInstance::Claim::TakenByOther: {
            // The login entry's start finds the application already there: nothing to do.
            if (request.background && request.paths.isEmpty()) {
                return 0;
            }
            const bool answered = request.paths.isEmpty()
                                      ? instance->ask_to_show(std::chrono::seconds(10))
                                      : instance->ask_to_open(request.paths, std::chrono::seconds(10));
            if (answered) {
                return 0;
            }
            std::cerr << "소르바네가 이미 실행 중이지만 응답하지 않습니다: "
                      << qstring_to_utf8(instance->lock_path()) << "\n";
            return 1;
        }
        case SingleInstance::Claim::Failed:
            instance.reset();
            break;
        case SingleInstance::Claim::Ours:
            break;
        }
    }
    if (!instance_error.isEmpty()) {
        // Still running; a later start just cannot find this one (or, without a lock,
        // may start a second one).
        std::cerr << "[single-instance] " << (instance ? "" : "단일 실행 잠금을 만들 수 없습니다: ")
                  << qstring_to_utf8(instance_error) << "\n";
    }
    configure_application(app);
    MainWindow* shown = nullptr;
    QStringList waiting; // paths handed over before the window exists
    if (instance) {
        // Queued: the dialogs that may follow never run inside the socket's handler.
        QObject::connect(
            instance.get(), &SingleInstance::show_requested, &app, [&shown] { bring_forward(shown); },
            Qt::QueuedConnection);
        QObject::connect(
            instance.get(), &SingleInstance::open_requested, &app,
            [&shown, &waiting](const QStringList& paths) {
                if (shown != nullptr) {
                    shown->convert_paths(paths);
                } else {
                    waiting << paths;
                    bring_forward(nullptr);
                }
            },
            Qt::QueuedConnection);
    }

    try {
        const ConfigManager config;
        ensure_onboarding(config, nullptr);

        MainWindow window;
        shown = &window;
        // In the background (the start at login) only the tray and the banners are there.
        if (!request.background || !request.paths.isEmpty()) {
            window.show();
            window.raise();
            window.activateWindow();
        }
        waiting = request.paths + waiting;
        if (!waiting.isEmpty()) {
            QTimer::singleShot(0, &window,
                               [&window, &waiting] { window.convert_paths(std::exchange(waiting, {})); });
        }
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

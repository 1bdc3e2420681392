/*
 * Sets up the Qt application and runs it until it is told to quit. The identity, translation,
 * fonts and icon are set before a widget is built, so the onboarding step and the main window both
 * start with them. The configuration is opened next, then onboarding is checked, and only then is
 * the window made. A system error on that path ends in a message box and exit status 1.
 */
#include "app/startup.h"

#include "app/branding.h"
#include "app/bundled_fonts.h"
#include "app/clickable_frame.h"
#include "app/onboarding_gate.h"
#include "app/resource_paths.h"
#include "app/sorvane_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <system_error>

namespace sorvane {

void configure_application(QApplication& app) {
    app.setApplicationName(QString::fromUtf8(branding::kAppNameKo));
    app.setApplicationDisplayName(QString::fromUtf8(branding::kAppNameKo));
    app.setOrganizationName(QString::fromUtf8(branding::kOrganizationName));
    app.setOrganizationDomain(QString::fromUtf8(branding::kOrganizationDomain));
    app.setApplicationVersion(QString::fromUtf8(branding::kAppVersion));
    install_widget_accessibility();
    // Every text is Korean, so the toolkit's own buttons (Yes, No, OK) are too.
    auto* translator = new QTranslator(&app);
    // When the translation cannot be loaded the translator stays uninstalled, and the toolkit's
    // buttons keep their untranslated texts.
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }

    // The bundled fonts are loaded before the application font is chosen, so its family list can
    // refer to them.
    _load_bundled_fonts();
    QFont font;
    font.setFamilies(application_font_families());
    font.setPixelSize(13);
    QApplication::setFont(font);

    const QString icon_file = icon_path();
    if (QFileInfo::exists(icon_file)) {
        QApplication::setWindowIcon(QIcon(icon_file));
    }
    // The application lives on in the tray after its window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

int run_application(int argc, char** argv) {
    // Declared outside the try, so it still exists when the handler shows its message box.
    QApplication app(argc, argv);
    configure_application(app);

    try {
        const ConfigManager config;
        ensure_onboarding(config, nullptr);

        SorvaneApp window;
        window.show();
        window.raise();
        window.activateWindow();
        return QApplication::exec();
    } catch (const std::system_error& error) {
        // Without its configuration folder the application cannot work: say why.
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(branding::kAppNameKo),
                        QStringLiteral("설정 폴더를 만들 수 없어 앱을 시작하지 못했습니다.\n\n%1")
                            .arg(QString::fromLocal8Bit(error.what())));
        // Plain text keeps characters such as < in the error from being read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 1;
    }
}

} // namespace sorvane

/*
 * Derives the resource paths from the executable's folder. The base is the bundle's Resources
 * folder or the build's project root, and the icon and the fonts lie in the folder "resources"
 * below it.
 */
#include "app/resource_paths.h"

#include "shared/build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sorvane {

QString resource_base_for(const QString& executable_dir) {
    // <bundle>.app/Contents/MacOS, compared by name only: the path need not exist.
    const QString macos = QDir::cleanPath(executable_dir);
    // cleanPath has dropped a trailing slash, without which fileName() would be empty. From
    // /A/X.app/Contents/MacOS this gives /A/X.app/Contents, then /A/X.app, and the icon ends up at
    // /A/X.app/Contents/Resources/resources/app_icon.png.
    const QString contents = QFileInfo(macos).path();
    const QString bundle = QFileInfo(contents).path();
    const bool in_bundle = QFileInfo(macos).fileName() == QLatin1String("MacOS") &&
                           QFileInfo(contents).fileName() == QLatin1String("Contents") &&
                           QFileInfo(bundle).fileName().endsWith(QLatin1String(".app"));
    if (in_bundle) {
        return contents + QStringLiteral("/Resources");
    }
    // A development build knows its project folder from the build.
    return QString::fromUtf8(build::kProjectRoot);
}

QString resource_base_path() { return resource_base_for(QCoreApplication::applicationDirPath()); }

QString resources_dir(const QString& base) { return QDir(base).filePath(QStringLiteral("resources")); }

QString icon_path_in(const QString& base) {
    return QDir(resources_dir(base)).filePath(QStringLiteral("app_icon.png"));
}

QString fonts_dir(const QString& base) { return QDir(resources_dir(base)).filePath(QStringLiteral("fonts")); }

QString icon_path() { return icon_path_in(resource_base_path()); }

} // namespace sorvane

/*
 * Derives the resource folder from the executable's folder and builds the paths of the icon and
 * fonts below it. The functions only compose paths; none tests that the file or folder exists.
 */
#include "app/resources/resource_paths.h"

#include "shared/bundle_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace sorvane {

QString resource_base_for(const QString& executable_dir) {
    // The core's rule for packaged builds, the one the helper and the agent tool use.
    const std::string folder = QFile::encodeName(QDir::cleanPath(executable_dir)).toStdString();
    // The shared rule works on file-system bytes, so the path is encoded before the call and
    // decoded the same way after it.
    return QFile::decodeName(QByteArray::fromStdString(resource_base_for_program_folder(folder)));
}

QString resource_base_path() {
    return resource_base_for(QCoreApplication::applicationDirPath());
}

QString resources_dir(const QString& base) {
    return QDir(base).filePath(QStringLiteral("resources"));
}

QString icon_path_in(const QString& base) {
    return QDir(resources_dir(base)).filePath(QStringLiteral("app_icon.png"));
}

QString fonts_dir(const QString& base) {
    return QDir(resources_dir(base)).filePath(QStringLiteral("fonts"));
}

QString icon_path() {
    return icon_path_in(resource_base_path());
}

} // namespace sorvane

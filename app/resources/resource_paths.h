// Where the application finds its resources: inside the bundle when it runs from one
// (<bundle>.app/Contents/MacOS/<program> -> <bundle>.app/Contents/Resources), else the
// project's root folder of a development build.
#pragma once

#include <QString>

namespace sorvane {

// The rule, for a given folder of the running executable.
QString resource_base_for(const QString& executable_dir);

// The folder of the running application (needs an application object).
QString resource_base_path();

// <base>/resources, <base>/resources/app_icon.png, <base>/resources/fonts
QString resources_dir(const QString& base);
QString icon_path_in(const QString& base);
QString fonts_dir(const QString& base);

QString icon_path();

} // namespace sorvane

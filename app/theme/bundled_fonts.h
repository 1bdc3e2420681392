// Registers the application's own font files with the font database.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <ostream>

namespace sorvane {

// Every ".ttf" or ".otf" file of the folder (suffix in any case), in listing order.
// Reports each file on `out`; returns the family names registered.
QStringList load_fonts_from(const QString& folder, std::ostream& out);

// The application font's family list, first available wins.
QStringList application_font_families();

// A fixed-width font for log lines and file names: Monaco where it exists, then
// fixed-width families that also draw Hangul.
QFont monospace_font();

} // namespace sorvane

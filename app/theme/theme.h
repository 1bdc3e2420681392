// The main window's visual theme: the style sheet built from a palette, and the
// settings icon drawn in a palette colour.
#pragma once

#include "app/theme/theme_palette.h"

#include <QIcon>
#include <QString>

namespace sorvane {

// The window's style sheet: one rule per line, in an order that matters where two
// rules of equal weight meet.
QString build_qss(const ThemePalette& palette);

// The settings (gear) glyph of the Lucide icon set, with "{stroke}" for its colour.
extern const char* const kSettingsIconSvg;

// The settings icon rendered at 16, 32 and 48 pixels in the given stroke colour.
QIcon build_gear_icon(const QString& stroke);

} // namespace sorvane

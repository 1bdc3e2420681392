// The main window's visual theme: the light and dark palettes, the style sheet built
// from a palette, and the settings icon drawn in a palette colour.
#pragma once

#include "app/theme/color_scheme.h"

#include <QIcon>
#include <QString>

#include <array>
#include <string_view>

namespace sorvane {

struct PaletteEntry {
    const char* key;
    const char* color; // #RRGGBB
};
using ThemePalette = std::array<PaletteEntry, 38>;

extern const ThemePalette kLightPalette;
extern const ThemePalette kDarkPalette;

// The colour of a key; throws std::out_of_range for a key the palettes do not have.
QString palette_color(const ThemePalette& palette, std::string_view key);

// Dark for the dark scheme, light for every other (light and unknown).
const ThemePalette& palette_for_scheme(ColorScheme scheme);

// The window's style sheet: one rule per line, in an order that matters where two
// rules of equal weight meet.
QString build_qss(const ThemePalette& palette);

// The settings (gear) glyph of the Lucide icon set, with "{stroke}" for its colour.
extern const char* const SETTINGS_ICON_SVG;

// The settings icon rendered at 16, 32 and 48 pixels in the given stroke colour.
QIcon build_gear_icon(const QString& stroke);

} // namespace sorvane

// The window's two palettes, light and dark: one member per colour, so a colour that
// does not exist does not compile. The style sheet names each colour "{member}".
#pragma once

#include "app/theme/color_scheme.h"

#include <array>

namespace sorvane {

struct ThemePalette {
    const char* window_bg;
    const char* card_bg;
    const char* border;
    const char* border_muted;
    const char* text;
    const char* text_muted;
    const char* text_subtitle;
    const char* list_bg;
    const char* list_border;
    const char* sel_bg;
    const char* sel_fg;
    const char* strip_bg;
    const char* brand;
    const char* brand_hover;
    const char* brand_press;
    const char* brand_soft;
    const char* brand_soft_border;
    const char* btn_bg;
    const char* btn_border;
    const char* btn_hover_bg;
    const char* btn_hover_border;
    const char* btn_pressed_bg;
    const char* btn_disabled_bg;
    const char* btn_disabled_fg;
    const char* badge_bg;
    const char* badge_fg;
    const char* badge_border;
    const char* sep;
    const char* banner_info_bg;
    const char* banner_info_fg;
    const char* banner_info_border;
    const char* banner_ok_bg;
    const char* banner_ok_fg;
    const char* banner_ok_border;
    const char* banner_err_bg;
    const char* banner_err_fg;
    const char* banner_err_border;
    const char* banner_err_bg_hover;
};

// A colour's name in the style sheet's rules ("{window_bg}") and the member it stands for.
struct PaletteColor {
    const char* name;
    const char* ThemePalette::*color;
};

// Every member of ThemePalette, in declaration order.
extern const std::array<PaletteColor, 38> kPaletteColors;

extern const ThemePalette kLightPalette;
extern const ThemePalette kDarkPalette;

// Dark for the dark scheme, light for every other (light and unknown).
const ThemePalette& palette_for_scheme(ColorScheme scheme);

} // namespace sorvane

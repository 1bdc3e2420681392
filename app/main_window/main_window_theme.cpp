// The visual theme: the style sheet for the current colour scheme and the settings icon.
#include "app/main_window/main_window.h"

#include <QPushButton>

namespace sorvane {

ColorScheme SorvaneApp::_current_color_scheme() const { return current_color_scheme(); }

const ThemePalette& SorvaneApp::_palette_for(ColorScheme scheme) const { return palette_for_scheme(scheme); }

QString SorvaneApp::_build_qss(ColorScheme scheme) const { return build_qss(_palette_for(scheme)); }

void SorvaneApp::apply_styles() { _refresh_palette(); }

void SorvaneApp::_refresh_palette() {
    setStyleSheet(_build_qss(_current_color_scheme()));
    _refresh_gear_icon();
}

QIcon SorvaneApp::_build_gear_icon() const {
    return build_gear_icon(palette_color(_palette_for(_current_color_scheme()), "text_subtitle"));
}

void SorvaneApp::_refresh_gear_icon() {
    if (settings_button) {
        settings_button->setIcon(_build_gear_icon());
    }
}

} // namespace sorvane

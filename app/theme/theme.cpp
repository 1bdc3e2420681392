#include "app/theme/theme.h"

#include "app/widgets/svg_image.h"

#include <QPixmap>
#include <QSvgRenderer>

#include <stdexcept>
#include <string>

namespace sorvane {

// clang-format off
const ThemePalette kLightPalette = {{
    {"window_bg", "#F3F6F8"}, {"card_bg", "#FFFFFF"}, {"border", "#E2E8F0"},
    {"border_muted", "#EEF2F6"}, {"text", "#0F172A"}, {"text_muted", "#64748B"},
    {"text_subtitle", "#475569"}, {"list_bg", "#FAFCFE"}, {"list_border", "#CBD5E1"},
    {"sel_bg", "#DBEAFE"}, {"sel_fg", "#1E3A8A"}, {"strip_bg", "#FFFFFF"},
    {"brand", "#0F766E"}, {"brand_hover", "#115E59"}, {"brand_press", "#134E4A"},
    {"brand_soft", "#F0FDFA"}, {"brand_soft_border", "#CCFBF1"}, {"btn_bg", "#FFFFFF"},
    {"btn_border", "#CBD5E1"}, {"btn_hover_bg", "#F1F5F9"}, {"btn_hover_border", "#94A3B8"},
    {"btn_pressed_bg", "#E2E8F0"}, {"btn_disabled_bg", "#F8FAFC"}, {"btn_disabled_fg", "#94A3B8"},
    {"badge_bg", "#FFEDD5"}, {"badge_fg", "#9A3412"}, {"badge_border", "#FED7AA"},
    {"sep", "#CBD5E1"}, {"banner_info_bg", "#FEF3C7"}, {"banner_info_fg", "#78350F"},
    {"banner_info_border", "#FDE68A"}, {"banner_ok_bg", "#D1FAE5"}, {"banner_ok_fg", "#064E3B"},
    {"banner_ok_border", "#A7F3D0"}, {"banner_err_bg", "#FEE2E2"}, {"banner_err_fg", "#7F1D1D"},
    {"banner_err_border", "#FECACA"}, {"banner_err_bg_hover", "#FDDCDC"},
}};

const ThemePalette kDarkPalette = {{
    {"window_bg", "#0F172A"}, {"card_bg", "#1F2937"}, {"border", "#334155"},
    {"border_muted", "#1F2937"}, {"text", "#F1F5F9"}, {"text_muted", "#94A3B8"},
    {"text_subtitle", "#CBD5E1"}, {"list_bg", "#111827"}, {"list_border", "#334155"},
    {"sel_bg", "#1E3A8A"}, {"sel_fg", "#DBEAFE"}, {"strip_bg", "#1F2937"},
    {"brand", "#14B8A6"}, {"brand_hover", "#0D9488"}, {"brand_press", "#0F766E"},
    {"brand_soft", "#134E4A"}, {"brand_soft_border", "#115E59"}, {"btn_bg", "#1F2937"},
    {"btn_border", "#334155"}, {"btn_hover_bg", "#334155"}, {"btn_hover_border", "#475569"},
    {"btn_pressed_bg", "#0F172A"}, {"btn_disabled_bg", "#1F2937"}, {"btn_disabled_fg", "#475569"},
    {"badge_bg", "#451A03"}, {"badge_fg", "#FED7AA"}, {"badge_border", "#9A3412"},
    {"sep", "#475569"}, {"banner_info_bg", "#78350F"}, {"banner_info_fg", "#FEF3C7"},
    {"banner_info_border", "#92400E"}, {"banner_ok_bg", "#064E3B"}, {"banner_ok_fg", "#D1FAE5"},
    {"banner_ok_border", "#065F46"}, {"banner_err_bg", "#450A0A"}, {"banner_err_fg", "#FEE2E2"},
    {"banner_err_border", "#7F1D1D"}, {"banner_err_bg_hover", "#4D0F0F"},
}};

// Each rule on one line; "{key}" stands for the palette colour of that key.
const char* const kStyleRules[] = {
    "QMainWindow { background: {window_bg}; }",
    "QLabel#titleInline { color: {text}; font-size: 15px; font-weight: 700; letter-spacing: -0.005em; }",
    "QLabel#versionMono { color: {text_muted}; font-size: 11px; font-family: \"JetBrains Mono\", \"SF Mono\", Monaco, Menlo, monospace; }",
    "QPushButton#iconBtn { background: transparent; border: 1px solid transparent; border-radius: 8px; padding: 0px; color: {text_subtitle}; font-size: 14px; font-weight: 600; }",
    "QPushButton#iconBtn:hover { background: {btn_hover_bg}; border-color: {border}; }",
    "QFrame#heroCard { background: {card_bg}; border: 1px solid {border}; border-radius: 14px; }",
    "QWidget#heroRow { background: {card_bg}; border-top-left-radius: 14px; border-top-right-radius: 14px; }",
    "QLabel#eyebrow { color: {text}; font-size: 13px; font-weight: 700; }",
    "QLabel#heroTitle { color: {text}; font-size: 18px; font-weight: 700; letter-spacing: -0.01em; }",
    "QLabel#heroDesc { color: {text_subtitle}; font-size: 13px; line-height: 1.55; }",
    "QLabel#autoSwitchLabel { color: {text_muted}; font-size: 11px; font-weight: 700; letter-spacing: 0.08em; }",
    "QWidget#folderListWrap { background: {list_bg}; border-top: 1px solid {border_muted}; }",
    "QFrame#toolsRow { background: {border}; border-radius: 14px; border: 1px solid {border}; }",
    "QFrame#toolTileLeft { border-top-left-radius: 14px; border-bottom-left-radius: 14px; }",
    "QFrame#toolTileRight { border-top-right-radius: 14px; border-bottom-right-radius: 14px; }",
    "QLabel#toolTileDot { background: {brand_soft}; color: {brand}; border-radius: 8px; font-size: 10px; font-weight: 900; }",
    "QLabel#toolTileTitle { color: {text}; font-size: 13px; font-weight: 700; }",
    "QLabel#toolTileDesc { color: {text_subtitle}; font-size: 12px; line-height: 1.55; }",
    "QFrame#browserWarnBtn { background: {banner_err_bg}; border: 1px solid {banner_err_border}; border-radius: 10px; }",
    "QFrame#browserWarnBtn:hover { background: {banner_err_bg_hover}; }",
    "QLabel#browserWarnLabel { color: {banner_err_fg}; font-size: 12px; font-weight: 500; background: transparent; }",
    "QLabel#statusText { color: {text_subtitle}; font-size: 12px; }",
    "QListWidget#folderList { background: {list_bg}; border: 1px solid {list_border}; border-radius: 10px; padding: 6px; font-size: 13px; color: {text}; }",
    "QListWidget#folderList::item { padding: 8px 6px; border-radius: 6px; }",
    "QListWidget#folderList::item:selected { background: {sel_bg}; color: {sel_fg}; }",
    "QLabel#folderItemName { color: {text}; font-size: 13px; font-weight: 600; }",
    "QLabel#folderItemPath { color: {text_muted}; font-size: 11px; }",
    "QFrame#emptyStateCard { background: {list_bg}; border: 1px dashed {list_border}; border-radius: 10px; }",
    "QLabel#emptyStateTitle { color: {text}; font-size: 13px; font-weight: 600; }",
    "QLabel#emptyStateDesc { color: {text_muted}; font-size: 11px; }",
    "QCheckBox#autoSwitch { margin: 0; }",
    "QPushButton { background: {btn_bg}; color: {text}; border: 1px solid {btn_border}; border-radius: 9px; padding: 8px 14px; font-size: 13px; min-height: 18px; }",
    "QPushButton:hover { background: {btn_hover_bg}; border-color: {btn_hover_border}; }",
    "QPushButton:pressed { background: {btn_pressed_bg}; }",
    "QPushButton#primaryButton { background: #0F766E; color: #FFFFFF; border: 1px solid #0F766E; font-weight: 600; padding: 9px 18px; font-size: 13px; }",
    "QPushButton#primaryButton:hover { background: #115E59; border-color: #115E59; }",
    "QPushButton#primaryButton:pressed { background: #134E4A; }",
    "QPushButton:disabled { background: {btn_disabled_bg}; color: {btn_disabled_fg}; border: 1px solid {border}; }",
};
// clang-format on
static_assert(std::size(kStyleRules) == 38);

const char* const SETTINGS_ICON_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="{stroke}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M9.671 4.136a2.34 2.34 0 0 1 4.659 0 2.34 2.34 0 0 0 3.319 1.915 2.34 2.34 0 0 1 2.33 )"
    R"(4.033 2.34 2.34 0 0 0 0 3.831 2.34 2.34 0 0 1-2.33 4.033 2.34 2.34 0 0 0-3.319 1.915 2.34 2.34 )"
    R"(0 0 1-4.659 0 2.34 2.34 0 0 0-3.32-1.915 2.34 2.34 0 0 1-2.33-4.033 2.34 2.34 0 0 0 0-3.831A2.34 )"
    R"(2.34 0 0 1 6.35 6.051a2.34 2.34 0 0 0 3.319-1.915"/>)"
    R"(<circle cx="12" cy="12" r="3"/></svg>)";

QString palette_color(const ThemePalette& palette, std::string_view key) {
    for (const PaletteEntry& entry : palette) {
        if (key == entry.key) {
            return QString::fromLatin1(entry.color);
        }
    }
    throw std::out_of_range("no palette key " + std::string(key));
}

const ThemePalette& palette_for_scheme(ColorScheme scheme) {
    return scheme == ColorScheme::Dark ? kDarkPalette : kLightPalette;
}

QString build_qss(const ThemePalette& palette) {
    QStringList rules;
    for (const char* rule : kStyleRules) {
        QString text = QString::fromUtf8(rule);
        for (const PaletteEntry& entry : palette) {
            text.replace(QLatin1Char('{') + QLatin1String(entry.key) + QLatin1Char('}'),
                         QLatin1String(entry.color));
        }
        rules << text;
    }
    return rules.join(QLatin1Char('\n'));
}

QIcon build_gear_icon(const QString& stroke) {
    QString svg = QString::fromUtf8(SETTINGS_ICON_SVG);
    svg.replace(QStringLiteral("{stroke}"), stroke);
    QSvgRenderer renderer(svg.toUtf8());
    QIcon icon;
    for (int scale = 1; scale <= 3; ++scale) {
        icon.addPixmap(QPixmap::fromImage(render_svg_square(renderer, 16 * scale)));
    }
    return icon;
}

} // namespace sorvane

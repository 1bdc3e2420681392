/*
 * Turns a colour palette into the application's style sheet and draws the gear icon. Both start
 * from a text template whose placeholders in braces are replaced by colours; the finished text is
 * then returned as the style sheet or rendered into pixmaps. Neither function keeps state, so a
 * new palette or stroke colour means building the result again.
 */
#include "app/theme/theme.h"

#include "app/widgets/svg_image.h"

#include <QPixmap>
#include <QSvgRenderer>

namespace sorvane {

// Each rule on one line; "{name}" stands for the palette colour of that name.
// clang-format off
const char* const kStyleRules[] = {
    "QMainWindow { background: {window_bg}; }",
    "QLabel#titleInline { color: {text}; font-size: 11.25pt; font-weight: 700; letter-spacing: -0.005em; }",
    "QLabel#versionMono { color: {text_muted}; font-size: 8.25pt; font-family: \"JetBrains Mono\", \"SF Mono\", Monaco, Menlo, monospace; }",
    "QPushButton#iconBtn { background: transparent; border: 1px solid transparent; border-radius: 8px; padding: 0px; color: {text_subtitle}; font-size: 10.5pt; font-weight: 600; }",
    "QPushButton#iconBtn:hover { background: {btn_hover_bg}; border-color: {border}; }",
    "QFrame#heroCard { background: {card_bg}; border: 1px solid {border}; border-radius: 14px; }",
    "QWidget#heroRow { background: {card_bg}; border-top-left-radius: 14px; border-top-right-radius: 14px; }",
    "QLabel#eyebrow { color: {text}; font-size: 9.75pt; font-weight: 700; }",
    "QLabel#heroTitle { color: {text}; font-size: 13.5pt; font-weight: 700; letter-spacing: -0.01em; }",
    "QLabel#heroDesc { color: {text_subtitle}; font-size: 9.75pt; line-height: 1.55; }",
    "QLabel#autoSwitchLabel { color: {text_muted}; font-size: 8.25pt; font-weight: 700; letter-spacing: 0.08em; }",
    "QWidget#folderListWrap { background: {list_bg}; border-top: 1px solid {border_muted}; }",
    "QFrame#toolsRow { background: {border}; border-radius: 14px; border: 1px solid {border}; }",
    "QFrame#toolTileLeft { border-top-left-radius: 14px; border-bottom-left-radius: 14px; }",
    "QFrame#toolTileRight { border-top-right-radius: 14px; border-bottom-right-radius: 14px; }",
    "QLabel#toolTileDot { background: {brand_soft}; color: {brand}; border-radius: 8px; font-size: 7.5pt; font-weight: 900; }",
    "QLabel#toolTileTitle { color: {text}; font-size: 9.75pt; font-weight: 700; }",
    "QLabel#toolTileDesc { color: {text_subtitle}; font-size: 9pt; line-height: 1.55; }",
    "QFrame#browserWarnBtn { background: {banner_err_bg}; border: 1px solid {banner_err_border}; border-radius: 10px; }",
    "QFrame#browserWarnBtn:hover { background: {banner_err_bg_hover}; }",
    "QLabel#browserWarnLabel { color: {banner_err_fg}; font-size: 9pt; font-weight: 500; background: transparent; }",
    "QLabel#statusText { color: {text_subtitle}; font-size: 9pt; }",
    "QListWidget#folderList { background: {list_bg}; border: 1px solid {list_border}; border-radius: 10px; padding: 6px; font-size: 9.75pt; color: {text}; }",
    "QListWidget#folderList::item { padding: 8px 6px; border-radius: 6px; }",
    "QListWidget#folderList::item:selected { background: {sel_bg}; color: {sel_fg}; }",
    "QLabel#folderItemName { color: {text}; font-size: 9.75pt; font-weight: 600; }",
    "QLabel#folderItemPath { color: {text_muted}; font-size: 8.25pt; }",
    "QFrame#emptyStateCard { background: {list_bg}; border: 1px dashed {list_border}; border-radius: 10px; }",
    "QLabel#emptyStateTitle { color: {text}; font-size: 9.75pt; font-weight: 600; }",
    "QLabel#emptyStateDesc { color: {text_muted}; font-size: 8.25pt; }",
    "QCheckBox#autoSwitch { margin: 0; }",
    "QPushButton { background: {btn_bg}; color: {text}; border: 1px solid {btn_border}; border-radius: 9px; padding: 8px 14px; font-size: 9.75pt; min-height: 18px; }",
    "QPushButton:hover { background: {btn_hover_bg}; border-color: {btn_hover_border}; }",
    "QPushButton:pressed { background: {btn_pressed_bg}; }",
    "QPushButton#primaryButton { background: #0F766E; color: #FFFFFF; border: 1px solid #0F766E; font-weight: 600; padding: 9px 18px; font-size: 9.75pt; }",
    "QPushButton#primaryButton:hover { background: #115E59; border-color: #115E59; }",
    "QPushButton#primaryButton:pressed { background: #134E4A; }",
    "QPushButton:disabled { background: {btn_disabled_bg}; color: {btn_disabled_fg}; border: 1px solid {border}; }",
};
// clang-format on
static_assert(std::size(kStyleRules) == 38);

const char* const kSettingsIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="{stroke}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M9.671 4.136a2.34 2.34 0 0 1 4.659 0 2.34 2.34 0 0 0 3.319 1.915 2.34 2.34 0 0 1 2.33 )"
    R"(4.033 2.34 2.34 0 0 0 0 3.831 2.34 2.34 0 0 1-2.33 4.033 2.34 2.34 0 0 0-3.319 1.915 2.34 2.34 )"
    R"(0 0 1-4.659 0 2.34 2.34 0 0 0-3.32-1.915 2.34 2.34 0 0 1-2.33-4.033 2.34 2.34 0 0 0 0-3.831A2.34 )"
    R"(2.34 0 0 1 6.35 6.051a2.34 2.34 0 0 0 3.319-1.915"/>)"
    R"(<circle cx="12" cy="12" r="3"/></svg>)";

// Colours written out in a rule, such as those of #primaryButton, pass through unchanged and are
// the same for every palette. A placeholder whose name is not in kPaletteColors also stays in the
// text as it is, so a new name in a rule needs an entry there.
QString build_qss(const ThemePalette& palette) {
    QStringList rules;
    for (const char* rule : kStyleRules) {
        QString text = QString::fromUtf8(rule);
        // The braces are part of the searched text, so {border} does not match inside
        // {border_muted}, and the braces around a rule's body are left alone. Each entry points to
        // a member of ThemePalette, which lets one table read the colour from whichever palette
        // was passed.
        for (const PaletteColor& color : kPaletteColors) {
            text.replace(QLatin1Char('{') + QLatin1String(color.name) + QLatin1Char('}'),
                         QLatin1String(palette.*color.color));
        }
        rules << text;
    }
    // The table's order is kept because, between equally specific rules, the later one wins: a
    // pressed button is usually hovered too, and gets its background from the :pressed rule only
    // because that follows :hover.
    return rules.join(QLatin1Char('\n'));
}

QIcon build_gear_icon(const QString& stroke) {
    QString svg = QString::fromUtf8(kSettingsIconSvg);
    svg.replace(QStringLiteral("{stroke}"), stroke);
    QSvgRenderer renderer(svg.toUtf8());
    QIcon icon;
    // Asks for 16, 32 and 48, so the icon has a sharp image at display scales 1, 2 and 3; QIcon
    // shrinks a pixmap when needed but does not enlarge it. The SVG is parsed once and drawn three
    // times.
    for (int scale = 1; scale <= 3; ++scale) {
        icon.addPixmap(QPixmap::fromImage(render_svg_square(renderer, 16 * scale)));
    }
    return icon;
}

} // namespace sorvane

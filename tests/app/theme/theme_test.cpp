// The palettes and style sheet, and the window following the application's colour
// scheme: style sheet and settings icon per scheme.
#include "app/main_window/main_window.h"
#include "app/theme/color_scheme.h"
#include "app/theme/theme.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sorvane {
namespace {

// Restores the application palette a test changed.
class PaletteGuard {
public:
    // Holds a copy of the palette, so later calls to setPalette leave the saved one untouched.
    PaletteGuard() : saved_(QApplication::palette()) {}
    // Also runs when an ASSERT leaves the test early. The tests declare the guard before the
    // monitor or window, so it is destroyed after them and they do not see this last palette
    // change.
    ~PaletteGuard() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST(Palettes, BothHaveTheSame38KeysInTheSameOrder) {
    // The palettes share one type; the name table must reach every member once.
    std::set<std::string> keys;
    // Holds addresses of palette members, to catch two table names that lead to the same member.
    // With 38 names, one such pair would leave 37 addresses here.
    std::set<const char* const*> members;
    for (const PaletteColor& color : kPaletteColors) {
        keys.insert(color.name);
        // The pointer-to-member applied to a palette gives the member itself, and its address is
        // stored, not the colour text. Two members with the same colour therefore still count as
        // two.
        members.insert(&(kLightPalette.*color.color));
        for (const ThemePalette* palette : {&kLightPalette, &kDarkPalette}) {
            // A null entry ends the test before its text is read.
            ASSERT_NE(palette->*color.color, nullptr) << color.name;
            // Six upper-case hex digits are required: "#475569" passes, while "#cbd5e1" and "#FFF"
            // do not.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$"))
                            .match(QLatin1String(palette->*color.color))
                            .hasMatch())
                << color.name;
        }
    }
    EXPECT_EQ(keys.size(), 38u);
    EXPECT_EQ(members.size(), 38u);
    // The loop checks form only, so two swapped colours would pass it. These samples tie named
    // members to their values in both palettes.
    EXPECT_STREQ(kLightPalette.text_subtitle, "#475569");
    EXPECT_STREQ(kDarkPalette.text_subtitle, "#CBD5E1");
    EXPECT_STREQ(kDarkPalette.banner_err_bg_hover, "#4D0F0F");
}

TEST(Palettes, UnknownSchemeIsLight) {
    // Addresses are compared, not colours: the function has to hand out the shared constant
    // itself, and an equal copy would fail.
    EXPECT_EQ(&palette_for_scheme(ColorScheme::Dark), &kDarkPalette);
    EXPECT_EQ(&palette_for_scheme(ColorScheme::Light), &kLightPalette);
    EXPECT_EQ(&palette_for_scheme(ColorScheme::Unknown), &kLightPalette);
}

TEST(StyleSheet, ThirtyEightRulesInOrderWithEveryPlaceholderFilled) {
    const QString qss = build_qss(kDarkPalette);
    // The style sheet puts one rule on each line. split() keeps empty parts, so a newline after
    // the last rule would give 39 entries and fail the count.
    const QStringList rules = qss.split(QLatin1Char('\n'));
    // The loop and the lookups below index up to 37, so a wrong count has to stop the test here.
    ASSERT_EQ(rules.size(), 38);
    // Order matters in a style sheet: of two matching rules with equal weight, the later one wins.
    // ":pressed" follows ":hover" so that a button held down under the mouse looks pressed. A rule
    // with an object name outweighs one without, wherever it stands.
    const char* selectors[] = {"QMainWindow",
                               "QLabel#titleInline",
                               "QLabel#versionMono",
                               "QPushButton#iconBtn",
                               "QPushButton#iconBtn:hover",
                               "QFrame#heroCard",
                               "QWidget#heroRow",
                               "QLabel#eyebrow",
                               "QLabel#heroTitle",
                               "QLabel#heroDesc",
                               "QLabel#autoSwitchLabel",
                               "QWidget#folderListWrap",
                               "QFrame#toolsRow",
                               "QFrame#toolTileLeft",
                               "QFrame#toolTileRight",
                               "QLabel#toolTileDot",
                               "QLabel#toolTileTitle",
                               "QLabel#toolTileDesc",
                               "QFrame#browserWarnBtn",
                               "QFrame#browserWarnBtn:hover",
                               "QLabel#browserWarnLabel",
                               "QLabel#statusText",
                               "QListWidget#folderList",
                               "QListWidget#folderList::item",
                               "QListWidget#folderList::item:selected",
                               "QLabel#folderItemName",
                               "QLabel#folderItemPath",
                               "QFrame#emptyStateCard",
                               "QLabel#emptyStateTitle",
                               "QLabel#emptyStateDesc",
                               "QCheckBox#autoSwitch",
                               "QPushButton",
                               "QPushButton:hover",
                               "QPushButton:pressed",
                               "QPushButton#primaryButton",
                               "QPushButton#primaryButton:hover",
                               "QPushButton#primaryButton:pressed",
                               "QPushButton:disabled"};
    for (int i = 0; i < 38; ++i) {
        // The " {" closes the selector. Without it "QPushButton" would also accept the rule for
        // "QPushButton:hover". The failure text counts rules from 1.
        EXPECT_TRUE(rules[i].startsWith(QLatin1String(selectors[i]) + QStringLiteral(" {"))) << i + 1;
    }
    EXPECT_FALSE(qss.contains(QLatin1Char('{') + QStringLiteral("window_bg")));
    // Looks for a name directly between braces, the form of a placeholder left unfilled. A
    // finished rule does not match, because a space follows its opening brace.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\{[a-z_]+\\}")).match(qss).hasMatch());
    EXPECT_EQ(rules[0], QStringLiteral("QMainWindow { background: #0F172A; }"));
    // Index 27 is the rule for QFrame#emptyStateCard.
    EXPECT_TRUE(rules[27].contains(QStringLiteral("1px dashed #334155")));
    EXPECT_EQ(build_qss(kLightPalette).split(QLatin1Char('\n'))[0],
              QStringLiteral("QMainWindow { background: #F3F6F8; }"));
}

TEST(ColorScheme, DerivedFromThePalette) {
    EXPECT_EQ(scheme_from_palette(test::scheme_palette(true)), ColorScheme::Dark);
    EXPECT_EQ(scheme_from_palette(test::scheme_palette(false)), ColorScheme::Light);
}

TEST(ColorScheme, MonitorReportsOnlyRealChanges) {
    PaletteGuard guard;
    // The starting scheme is set before the monitor exists, so the change to dark below is a
    // change from a known light state.
    QApplication::setPalette(test::scheme_palette(false));
    ColorSchemeMonitor monitor;
    QSignalSpy changes(&monitor, &ColorSchemeMonitor::colorSchemeChanged);
    QApplication::setPalette(test::scheme_palette(true));
    // No event loop runs between setPalette and this line, so the signal has to be emitted during
    // the call. The ASSERT protects the at(0) that follows.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<ColorScheme>(), ColorScheme::Dark);
    QPalette darker = test::scheme_palette(true);
    // A changed Window colour makes this a different palette, yet one of the same scheme. It
    // separates a monitor that compares schemes from one that reports each palette change.
    darker.setColor(QPalette::Window, QColor("#000000"));
    QApplication::setPalette(darker); // still dark
    EXPECT_EQ(changes.count(), 1);
    QApplication::setPalette(test::scheme_palette(false));
    // The count runs on from the first change: light to dark is 1, dark to darker adds nothing,
    // and dark to light makes 2.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(current_color_scheme(), ColorScheme::Light);
}

TEST(SettingsIcon, RenderedAtThreeScalesInTheStrokeColour) {
    const QIcon icon = build_gear_icon(QStringLiteral("#CBD5E1"));
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by width, so the comparison does not depend on the order in which the icon lists its
    // sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    // A 16-pixel icon at scales 1, 2 and 3.
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    // Asks for 48 by 48, a size the icon holds, so the pixel comes from a rendered image and not
    // from a scaled one.
    EXPECT_EQ(test::first_opaque_rgb(icon.pixmap(48, 48).toImage()), QStringLiteral("#CBD5E1"));
    EXPECT_TRUE(QString::fromUtf8(kSettingsIconSvg)
                    .contains(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"3\"/>")));
}

TEST(MainWindowTheme, FollowsTheSchemeWhileOpen) {
    PaletteGuard guard;
    // Set before the window is built, so the first expectations cover the look a window starts
    // with, and the later ones a change while it is open.
    QApplication::setPalette(test::scheme_palette(false));
    test::TempHome home;
    test::StandInAgent agent;
    MainWindow window(test::test_context(home.path(), agent));
    const test::WindowParts ui(window);
    // Fetches the icon from the button on each call. A stored copy would keep the old colour after
    // the window replaces the icon.
    auto gear_colour = [&] {
        return test::first_opaque_rgb(ui.settings_button->icon().pixmap(48, 48).toImage());
    };
    EXPECT_TRUE(window.styleSheet().startsWith(QStringLiteral("QMainWindow { background: #F3F6F8; }")));
    EXPECT_EQ(gear_colour(), QStringLiteral("#475569"));

    // The expectations follow without running the event loop, so style sheet and icon have to be
    // replaced within setPalette.
    QApplication::setPalette(test::scheme_palette(true));
    EXPECT_EQ(current_color_scheme(), ColorScheme::Dark);
    EXPECT_TRUE(window.styleSheet().startsWith(QStringLiteral("QMainWindow { background: #0F172A; }")));
    EXPECT_EQ(gear_colour(), QStringLiteral("#CBD5E1"));

    // Going back shows that the window follows more than one change and in both directions.
    QApplication::setPalette(test::scheme_palette(false));
    EXPECT_EQ(gear_colour(), QStringLiteral("#475569"));
}

TEST(MainWindowTheme, DisabledPrimaryButtonKeepsItsTeal) {
    test::TempHome home;
    test::StandInAgent agent;
    MainWindow window(test::test_context(home.path(), agent));
    const test::WindowParts ui(window);
    window.show();
    ui.add_button->setEnabled(false);
    // grab() paints the widget into a pixmap, so the test sees the colour that results from all
    // matching rules, not the text of one.
    const QImage image = ui.add_button->grab().toImage();
    // Six pixels from the left edge at half height, to sample the background beside the text. The
    // rule for QPushButton#primaryButton outweighs QPushButton:disabled because it names an
    // object, so the teal stays.
    EXPECT_EQ(test::rgb_at(image, 6, image.height() / 2), QStringLiteral("#0F766E"));
    // An ordinary disabled button takes the disabled background.
    const QImage plain = ui.remove_button->grab().toImage();
    // The test never disables this button. The window has to have done so itself, or the colour
    // below would say nothing about the disabled rule.
    ASSERT_FALSE(ui.remove_button->isEnabled());
    EXPECT_EQ(test::rgb_at(plain, 6, plain.height() / 2), QStringLiteral("#F8FAFC"));
}

} // namespace
} // namespace sorvane

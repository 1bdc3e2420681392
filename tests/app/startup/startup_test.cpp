// Start-up pieces: font registration, where resources are found, the application
// object's settings, and the branding's version texts and comparison.
#include "app/base/start_request.h"
#include "app/branding/branding.h"
#include "app/resources/resource_paths.h"
#include "app/startup/startup.h"
#include "app/theme/bundled_fonts.h"
#include "tests/app/support/app_test_support.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sstream>

namespace sorvane {
namespace {

// Taken from the project folder, so the font tests read the source fonts and not a copy inside a
// built bundle.
const QString kFonts = test::project_root() + QStringLiteral("/resources/fonts");

// Three files separate the deciding factors: a real font with an upper-case suffix, a real font
// with a suffix the loader does not take, and a wanted suffix on content that is no font.
TEST(BundledFonts, RegistersFontSuffixesInAnyCaseAndReportsFailures) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    ASSERT_TRUE(QFile::copy(kFonts + QStringLiteral("/Pretendard-Regular.otf"),
                            folder + QStringLiteral("/CAPS.OTF")));
    ASSERT_TRUE(
        QFile::copy(kFonts + QStringLiteral("/Pretendard-Bold.otf"), folder + QStringLiteral("/web.woff2")));
    test::write_text(dir.path() + "/broken.ttf", "not a font");

    std::ostringstream out;
    const QStringList families = load_fonts_from(folder, out);
    // The whole list is compared, so the broken file may not add an empty or stray family.
    EXPECT_EQ(families, QStringList{QStringLiteral("Pretendard")});
    const std::string text = out.str();
    // A loaded font is logged by file name with its families, a failed one by its full path.
    EXPECT_NE(text.find("[font] 로드 OK: CAPS.OTF → ['Pretendard']\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[font] 로드 실패: " + dir.path() + "/broken.ttf\n"), std::string::npos) << text;
    // A skipped suffix leaves no line at all, neither loaded nor failed.
    EXPECT_EQ(text.find("woff2"), std::string::npos);
}

// A folder that does not exist gives an empty list and no log line, so it is not reported as a
// failure.
TEST(BundledFonts, MissingFolderRegistersNothing) {
    std::ostringstream out;
    EXPECT_TRUE(load_fonts_from(QStringLiteral("/nonexistent/fonts"), out).isEmpty());
    EXPECT_TRUE(out.str().empty());
}

TEST(BundledFonts, TheShippedFontsGiveTheApplicationFontForHangul) {
    std::ostringstream out;
    EXPECT_TRUE(load_fonts_from(kFonts, out).contains(QStringLiteral("Pretendard")));
    QFont font;
    font.setFamilies(application_font_families());
    font.setPixelSize(13);
    // QFontInfo tells which font was really matched, not which was asked for. The list starts with
    // "Pretendard Variable", yet the match is "Pretendard", so a later entry in the list has to
    // name the static family.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Pretendard"));
    EXPECT_EQ(application_font_families().first(), QStringLiteral("Pretendard Variable"));
}

TEST(ResourcePaths, BundleResourcesOrTheProjectFolder) {
    EXPECT_EQ(resource_base_for(QStringLiteral("/Applications/Sorvane.app/Contents/MacOS")),
              QStringLiteral("/Applications/Sorvane.app/Contents/Resources"));
    // A trailing slash must not hide the bundle.
    EXPECT_EQ(resource_base_for(QStringLiteral("/w/build/Sorvane.app/Contents/MacOS/")),
              QStringLiteral("/w/build/Sorvane.app/Contents/Resources"));
    EXPECT_EQ(resource_base_for(QStringLiteral("/w/build/bin")), test::project_root());
    EXPECT_EQ(resource_base_for(QStringLiteral("/w/NotABundle/Contents/MacOS")), test::project_root());
    // The helper and the agent tool count no bundle without a name: neither does the window.
    EXPECT_EQ(resource_base_for(QStringLiteral("/w/.app/Contents/MacOS")), test::project_root());
    // Both helpers append "resources/..." to whatever base they get.
    EXPECT_EQ(icon_path_in(QStringLiteral("/base")), QStringLiteral("/base/resources/app_icon.png"));
    EXPECT_EQ(fonts_dir(QStringLiteral("/base")), QStringLiteral("/base/resources/fonts"));
}

TEST(Startup, ConfiguresTheApplicationObject) {
    // The cast gives null unless the test program made a full QApplication. The settings below
    // belong to the whole process and are not put back afterwards.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    configure_application(*app);
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("소르바네"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("소르바네"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(QApplication::organizationName(), QString::fromUtf8(branding::kOrganizationName));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    // 9.75 points are 13 pixels at 96 dpi (13 × 72 / 96). The value is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(QApplication::font().pointSizeF(), 9.75);
    EXPECT_EQ(QApplication::font().families(), application_font_families());
    // The toolkit's own buttons speak Korean too.
    QMessageBox box;
    // The box is built after configure_application, because a standard button gets its text when
    // it is created.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("예(&Y)"));
}

// What a start asks for: relative paths against the folder it started in, "--" before
// a path that starts with "-", the background start of the login entry.
TEST(StartRequest, OptionsAndPathsFromTheArguments) {
    // The first argument is the program's name and never becomes a path. After "--" even
    // "--background" is a path and the flag stays false; a lone "-" is a path too, while an empty
    // argument is dropped.
    const struct {
        QStringList arguments;
        bool background;
        QStringList paths;
        QString unknown;
    } cases[] = {
        {{"sorvane"}, false, {}, {}},
        {{"sorvane", "--background"}, true, {}, {}},
        {{"sorvane", "보고서.txt", "/abs/폴더", "./a b"},
         false,
         {"/work/보고서.txt", "/abs/폴더", "/work/./a b"},
         {}},
        {{"sorvane", "--", "-파일", "--background"}, false, {"/work/-파일", "/work/--background"}, {}},
        {{"sorvane", "--bogus", "x"}, false, {"/work/x"}, "--bogus"},
        {{"sorvane", "-", ""}, false, {"/work/-"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Relative paths are joined to the given folder without tidying: "./a b" becomes
        // "/work/./a b". An unknown option does not stop the parsing, so "x" after "--bogus" still
        // arrives as "/work/x".
        const StartRequest request = StartRequest::parse(c.arguments, QStringLiteral("/work"));
        EXPECT_EQ(request.background, c.background);
        EXPECT_EQ(request.paths, c.paths);
        EXPECT_EQ(request.unknown_option, c.unknown);
    }
}

TEST(Branding, VersionLabelAndCopyright) {
    EXPECT_EQ(branding::version_label(), "v1.0.0 Beta");
    // Explicit arguments reach the form without the suffix, whatever the defaults are.
    EXPECT_EQ(branding::version_label("1.0.0", false), "v1.0.0");
    EXPECT_EQ(std::string(branding::kCopyright),
              std::string("© ") + branding::kCopyrightYear + " " + branding::kOrganizationName);
    // The helper's label is a separate build constant, so a changed bundle identifier has to be
    // matched there.
    EXPECT_EQ(std::string(branding::kBundleIdentifier) + ".helper", build::kAgentLabel);
}

} // namespace
} // namespace sorvane

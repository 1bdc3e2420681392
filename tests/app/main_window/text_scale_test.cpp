// Texts follow the screen's logical DPI (what the desktop's text scaling, Xft.dpi or
// QT_FONT_DPI, sets), and pictures are drawn with the screen's pixels per unit. The
// same cases run on screens of 96 and 192 DPI and on one scaled to 200%
// (SORVANE_TEST_DPI and SORVANE_TEST_RATIO say which); at 96 DPI every text keeps the
// size in pixels it always had.
#include "app/theme/theme.h"
#include "app/theme/theme_palette.h"
#include "app/widgets/sharp_pixmap.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(TEXT_SCALE_SUITE, StyledTextsGrowWithTheDesktopsDpi) {
    const int dpi = qEnvironmentVariableIntValue("SORVANE_TEST_DPI");
    ASSERT_GT(dpi, 0);
    QWidget window;
    window.setStyleSheet(build_qss(kLightPalette));
    auto* layout = new QVBoxLayout(&window);
    struct Styled {
        const char* name;
        int pixels_at_96;
    };
    for (const Styled styled :
         {Styled{"titleInline", 15}, Styled{"heroTitle", 18}, Styled{"folderItemPath", 11}}) {
        SCOPED_TRACE(styled.name);
        auto* label = new QLabel(QStringLiteral("한글 글자"));
        label->setObjectName(QLatin1String(styled.name));
        layout->addWidget(label);
        label->ensurePolished();
        EXPECT_EQ(label->fontInfo().pixelSize(), styled.pixels_at_96 * dpi / 96);
    }
}

TEST(TEXT_SCALE_SUITE, PicturesUseTheScreensPixels) {
    const int ratio = qEnvironmentVariableIntValue("SORVANE_TEST_RATIO");
    ASSERT_GT(ratio, 0);
    QPixmap source(512, 512);
    source.fill(Qt::red);
    const QPixmap sharp = sharp_pixmap(source, 40);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(40, 40));
    EXPECT_EQ(sharp.width(), 40 * ratio);
    EXPECT_EQ(sharp.devicePixelRatio(), ratio);
}

} // namespace
} // namespace sorvane

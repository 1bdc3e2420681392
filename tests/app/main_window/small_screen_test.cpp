// The window on a screen smaller than it (1280x720 at 150% leaves 1280x680 free, less a
// panel): it fits into the free area and its content scrolls; on screens where it fits
// (every other window test) it keeps its size and has no scroll area.
#include "app/main_window/main_window.h"
#include "tests/app/support/app_test_support.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SmallScreen, TheWindowFitsTheFreeAreaAndItsContentScrolls) {
    const QRect free_area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(free_area.height(), 680) << "the test's screen is meant to be too small";
    test::TempHome home;
    test::StandInAgent agent;
    MainWindow window(test::test_context(home.path(), agent));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_LE(window.frameGeometry().height(), free_area.height());
    EXPECT_TRUE(free_area.contains(window.geometry()));
    auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(scroll, nullptr);
    // The content keeps its own size and layout; only the view onto it is smaller.
    EXPECT_EQ(scroll->widget()->minimumSize(), QSize(720, 680));
    EXPECT_EQ(scroll->widget()->layout()->contentsMargins(), QMargins(28, 22, 28, 24));
    // Only the height scrolls: the window is wider by the scroll bar.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->viewport()->width(), 720);
    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->value(), bar->maximum());
    // The user may make it smaller still, never larger than the screen needs.
    EXPECT_LE(window.minimumHeight(), window.height());
}

} // namespace
} // namespace sorvane

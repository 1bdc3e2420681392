// The tray route: banner image, standard icons by kind, and when the route is unavailable.
#include "app/notifications/tray_balloon.h"
#include "tests/app/notify/qt_test_application.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// googletest owns the environment and sets it up before the first test runs. A full QApplication
// is needed here because the tests create icons and a QSystemTrayIcon.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new test::QtTestApplication<QApplication>);

TEST(TrayBalloon, BannerIconFromTheApplicationImage) {
    test::TempDir dir;
    const QString png = QString::fromStdString(dir.path() + "/app_icon.png");
    // Twice as wide as high, so a lost aspect ratio shows: the 64 pixel size must be 32 high.
    QImage image(300, 150, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));

    const QIcon icon = banner_icon(png);
    ASSERT_FALSE(icon.isNull());
    QList<int> widths;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.height() * 2, size.width()); // aspect ratio kept
        widths.append(size.width());
    }
    // The source is 300 pixels wide, so the 512 entry shows that small images are enlarged too.
    EXPECT_EQ(widths, (QList<int>{64, 128, 256, 512}));

    EXPECT_TRUE(banner_icon(QString::fromStdString(dir.path() + "/missing.png")).isNull());
    // A file that exists but cannot be decoded gives a null icon, just as a missing one does.
    const std::string not_image = dir.path() + "/broken.png";
    test::write_text(not_image, "not an image");
    EXPECT_TRUE(banner_icon(QString::fromStdString(not_image)).isNull());
}

TEST(TrayBalloon, StandardIconByKind) {
    EXPECT_EQ(standard_message_icon(NotificationKind::Warning), QSystemTrayIcon::Warning);
    EXPECT_EQ(standard_message_icon(NotificationKind::Error), QSystemTrayIcon::Critical);
    EXPECT_EQ(standard_message_icon(NotificationKind::Info), QSystemTrayIcon::Information);
}

TEST(TrayBalloon, RouteNeedsATrayIcon) {
    const Announcement announcement{"제목", "내용", NotificationKind::Error, 4000};
    // The route gets a function, not a pointer, and captures this variable by reference, so the
    // same route sees the icon assigned further down.
    QSystemTrayIcon* current = nullptr;
    const auto route =
        make_tray_balloon_route([&] { return current; }, QStringLiteral("/missing/app_icon.png"));
    EXPECT_EQ(route(announcement).status, RouteResult::Status::Unavailable);

    QSystemTrayIcon tray;
    current = &tray;
    // Whether balloons are supported depends on the platform the test runs on, so the expected
    // status is asked from Qt.
    EXPECT_EQ(route(announcement).status, QSystemTrayIcon::supportsMessages()
                                              ? RouteResult::Status::Delivered
                                              : RouteResult::Status::Unavailable);
}

} // namespace
} // namespace sorvane

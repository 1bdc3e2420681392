// The painted switch and the clickable frame: geometry and colours read from a rendered
// image, the hit test, press handling and what a screen reader is told.
#include "app/widgets/clickable_frame.h"
#include "app/widgets/toggle_switch.h"
#include "tests/app/support/app_test_support.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using test::rgb_at;

QImage render(ToggleSwitch& toggle) {
    return toggle.grab().toImage();
}

TEST(ToggleSwitch, HasFixedSizeAndPointingCursor) {
    ToggleSwitch toggle;
    EXPECT_EQ(toggle.size(), QSize(64, 36));
    EXPECT_EQ(toggle.sizeHint(), QSize(64, 36));
    EXPECT_EQ(toggle.minimumSize(), QSize(64, 36));
    EXPECT_EQ(toggle.maximumSize(), QSize(64, 36));
    EXPECT_EQ(toggle.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ToggleSwitch, KnobAndTrackFollowTheStateAlsoWhenDisabled) {
    struct Case {
        bool checked;
        bool enabled;
        int knob_left;
        const char* track;
    };
    // Knob diameter 28 at y 4: left edge 4 when off, 31 when on.
    const Case cases[] = {
        {false, true, 4, "#94A3B8"},
        {true, true, 31, "#15803D"},
        {false, false, 4, "#94A3B8"},
        {true, false, 31, "#15803D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " enabled " << c.enabled);
        ToggleSwitch toggle;
        toggle.setChecked(c.checked);
        toggle.setEnabled(c.enabled);
        const QImage image = render(toggle);
        ASSERT_EQ(image.size(), QSize(64, 36));

        const int knob_centre = c.knob_left + 14;
        const int other_centre = c.knob_left == 4 ? 31 + 14 : 4 + 14;
        EXPECT_EQ(rgb_at(image, knob_centre, 18), "#FFFFFF");
        EXPECT_EQ(rgb_at(image, c.knob_left + 1, 18), "#FFFFFF");
        EXPECT_EQ(rgb_at(image, c.knob_left - 2, 18).toStdString(), c.track); // just outside the knob
        EXPECT_EQ(rgb_at(image, other_centre, 18).toStdString(), c.track);
        EXPECT_EQ(rgb_at(image, knob_centre, 3).toStdString(), c.track); // above the knob, in the track
        // The track's corners are rounded: the widget's corners are not track.
        EXPECT_NE(rgb_at(image, 1, 1).toStdString(), c.track);
        EXPECT_NE(rgb_at(image, 62, 34).toStdString(), c.track);
    }
}

TEST(ToggleSwitch, OutlineIsADarkerShadeOfTheTrack) {
    // The 1-pixel outline runs along the track's top edge (y 1), blended by antialiasing.
    for (bool on : {true, false}) {
        ToggleSwitch toggle;
        toggle.setChecked(on);
        const QColor edge(render(toggle).pixel(32, 1));
        const QColor fill(on ? "#15803D" : "#94A3B8");
        EXPECT_LT(edge.lightness(), fill.lightness()) << on;
        EXPECT_NE(edge.name(), fill.name().toLower()) << on;
    }
}

TEST(ToggleSwitch, AClickAnywhereTogglesIncludingTheRightHalf) {
    ToggleSwitch toggle;
    toggle.show();
    QSignalSpy changes(&toggle, &QCheckBox::stateChanged);
    for (const QPoint point : {QPoint(60, 30), QPoint(50, 5), QPoint(5, 18), QPoint(33, 18)}) {
        const bool before = toggle.isChecked();
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, point);
        EXPECT_NE(toggle.isChecked(), before) << point.x() << "," << point.y();
    }
    EXPECT_EQ(changes.count(), 4);
}

TEST(ToggleSwitch, ScreenReaderSeesACheckBoxWithNameAndState) {
    ToggleSwitch toggle;
    toggle.setAccessibleName(QStringLiteral("자동 변환"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("자동 변환"));
    EXPECT_FALSE(iface->state().checked);
    toggle.setChecked(true);
    EXPECT_TRUE(iface->state().checked);
}

// What the switch starts opens modal boxes: a screen reader's Toggle must get its answer
// first, as for a push button's Press, and the switch changes a moment later.
TEST(ToggleSwitch, TheAccessibleToggleReturnsBeforeTheSwitchChanges) {
    ToggleSwitch toggle;
    toggle.show();
    QSignalSpy changes(&toggle, &QCheckBox::stateChanged);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::toggleAction());

    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(changes.count(), 0) << "the action must not run the switch's flow itself";
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_TRUE(changes.wait(2000));
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_TRUE(iface->state().checked);

    // A disabled switch offers no Toggle and ignores one.
    toggle.setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QTest::qWait(300);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(changes.count(), 1);
}

TEST(ClickableFrame, LeftPressEmitsBeforeReleaseOtherButtonsDoNot) {
    ClickableFrame frame;
    frame.resize(200, 40);
    frame.show();
    EXPECT_TRUE(frame.testAttribute(Qt::WA_StyledBackground));
    QSignalSpy clicks(&frame, &ClickableFrame::clicked);

    QTest::mousePress(&frame, Qt::RightButton, {}, QPoint(150, 20));
    QTest::mouseRelease(&frame, Qt::RightButton, {}, QPoint(150, 20));
    QTest::mousePress(&frame, Qt::MiddleButton, {}, QPoint(150, 20));
    QTest::mouseRelease(&frame, Qt::MiddleButton, {}, QPoint(150, 20));
    EXPECT_EQ(clicks.count(), 0);

    QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(clicks.count(), 1); // on press, before any release
    QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ClickableFrame, ScreenReaderSeesAPressableButton) {
    ClickableFrame frame;
    frame.setToolTip(QStringLiteral("자세히 보기"));
    QSignalSpy clicks(&frame, &ClickableFrame::clicked);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&frame);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("자세히 보기")); // tooltip when unnamed
    frame.setAccessibleName(QStringLiteral("브라우저 안내"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("브라우저 안내"));
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace sorvane

// The main window's widget tree (object names, field names, fixed sizes), the hero
// texts from the agent's status, and what screen readers are told.
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/main_window/main_window.h"
#include "app/main_window/status_card.h"
#include "app/widgets/toggle_switch.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/temp_home.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

class MainWindowTest : public testing::Test {
protected:
    std::unique_ptr<MainWindow> make_window() {
        return std::make_unique<MainWindow>(test::test_context(home_.path(), agent_));
    }
    // Writes through a separate ConfigManager on the same home, so call it before make_window(). A
    // failed ASSERT_TRUE returns only from this helper; the calling test keeps running with the
    // failure recorded. A count of 2 registers 폴더0 and 폴더1.
    void add_folders(int count) {
        ConfigManager config(home_.path());
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(config.add_checked_folder(home_.make_dir("폴더" + std::to_string(i))));
        }
    }

    test::TempHome home_;
    test::StandInAgent agent_;
};

TEST_F(MainWindowTest, WindowTitleSizesAndMargins) {
    auto window = make_window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("소르바네"));
    EXPECT_EQ(window->minimumSize(), QSize(720, 680));
    EXPECT_EQ(window->size(), QSize(720, 680));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(100, 100));
    // Assumes the central widget is the content itself. On a screen too small for the window it is
    // a QScrollArea with the content inside, so this test needs a screen with room for 720x680.
    QLayout* main_layout = window->centralWidget()->layout();
    // QMargins takes left, top, right, bottom: 28 at both sides, 22 above and 24 below.
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(28, 22, 28, 24));
    EXPECT_EQ(main_layout->spacing(), 14);
}

TEST_F(MainWindowTest, EveryStyledWidgetCarriesItsObjectName) {
    auto window = make_window();
    const char* names[] = {"titleInline",     "versionMono",     "iconBtn",        "heroCard",
                           "heroRow",         "eyebrow",         "heroTitle",      "heroDesc",
                           "autoSwitch",      "autoSwitchLabel", "folderListWrap", "folderList",
                           "emptyStateCard",  "emptyStateTitle", "emptyStateDesc", "primaryButton",
                           "secondaryButton", "statusText",      "toolsRow",       "toolTileLeft",
                           "toolTileRight",   "toolTileDot",     "toolTileTitle",  "toolTileDesc",
                           "browserWarnBtn",  "browserWarnLabel"};
    // EXPECT rather than ASSERT, so one run reports every missing name. Searching for QWidget*
    // accepts whatever widget class carries the name.
    for (const char* name : names) {
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    }
    // findChild stops at one match, so names shared by two widgets need a count as well.
    EXPECT_EQ(window->findChildren<QPushButton*>(QStringLiteral("iconBtn")).size(), 2);
    EXPECT_EQ(window->findChildren<QLabel*>(QStringLiteral("browserWarnLabel")).size(), 2);
}

TEST_F(MainWindowTest, FieldsPointAtTheNamedWidgetsWithTheirTexts) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    EXPECT_EQ(ui.onboarding_button->text(), QStringLiteral("ℹ"));
    EXPECT_EQ(ui.onboarding_button->toolTip(), QStringLiteral("사용방법 다시 보기"));
    EXPECT_TRUE(ui.settings_button->text().isEmpty());
    EXPECT_FALSE(ui.settings_button->icon().isNull());
    EXPECT_EQ(ui.settings_button->iconSize(), QSize(16, 16));
    EXPECT_EQ(ui.settings_button->toolTip(), QStringLiteral("설정"));
    for (QPushButton* button : {ui.onboarding_button, ui.settings_button}) {
        EXPECT_EQ(button->objectName(), QStringLiteral("iconBtn"));
        // Equal minimum and maximum sizes pin the button at 30x30 whatever the layout offers.
        EXPECT_EQ(button->minimumSize(), QSize(30, 30));
        EXPECT_EQ(button->maximumSize(), QSize(30, 30));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("titleInline"))->text(), QStringLiteral("소르바네"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("versionMono"))->text(),
              QStringLiteral("v1.0.0 Beta"));

    EXPECT_EQ(ui.hero_eyebrow->text(), QStringLiteral("자동 변환"));
    EXPECT_EQ(ui.hero_eyebrow->objectName(), QStringLiteral("eyebrow"));
    EXPECT_EQ(ui.hero_eyebrow->maximumHeight(), 20);
    EXPECT_EQ(ui.hero_title->maximumHeight(), 28);
    EXPECT_EQ(ui.hero_desc->maximumHeight(), 40);
    EXPECT_TRUE(ui.hero_desc->wordWrap());
    EXPECT_EQ(ui.auto_switch->objectName(), QStringLiteral("autoSwitch"));
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_EQ(ui.folder_list->objectName(), QStringLiteral("folderList"));
    EXPECT_EQ(ui.folder_list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(ui.empty_state->objectName(), QStringLiteral("emptyStateCard"));
    EXPECT_EQ(ui.add_button->text(), QStringLiteral("폴더 추가"));
    EXPECT_EQ(ui.add_button->objectName(), QStringLiteral("primaryButton"));
    EXPECT_EQ(ui.remove_button->text(), QStringLiteral("폴더 제거"));
    EXPECT_EQ(ui.open_button->text(), QStringLiteral("파일 관리자에서 열기"));
    EXPECT_EQ(ui.status_label->objectName(), QStringLiteral("statusText"));
    // Checks sizes only; that a dot exists at all is covered by the object-name test.
    for (QLabel* dot : window->findChildren<QLabel*>(QStringLiteral("toolTileDot"))) {
        EXPECT_EQ(dot->size(), QSize(22, 22));
    }
    auto* banner = window->findChild<QFrame*>(QStringLiteral("browserWarnBtn"));
    EXPECT_EQ(banner->toolTip(), QStringLiteral("자세히 보기 — 호환성 안내 다이얼로그 열기"));
    // The labels lie on top of the banner frame. Being transparent to the mouse, they let a click
    // on the text reach the frame; otherwise the label under the pointer would receive it first.
    for (QLabel* label : banner->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(MainWindowTest, EmptyListShowsTheEmptyStateAndDisablesFolderButtons) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    // isVisible() is false for every child of a window that has not been shown, so without this
    // call the empty-state check would fail and the folder-list check would pass for the wrong
    // reason.
    window->show();
    EXPECT_TRUE(ui.empty_state->isVisible());
    EXPECT_FALSE(ui.folder_list->isVisible());
    EXPECT_TRUE(ui.add_button->isEnabled());
    EXPECT_FALSE(ui.remove_button->isEnabled());
    EXPECT_FALSE(ui.open_button->isEnabled());
}

TEST_F(MainWindowTest, SwitchStartsFromTheConfigurationWithoutRunningItsHandler) {
    ConfigManager(home_.path()).set_launch_agent_enabled(true);
    agent_.status.installed = true; // otherwise the start-up reconciliation turns the flag off
    auto window = make_window();
    const test::WindowParts ui(*window);
    EXPECT_TRUE(ui.auto_switch->isChecked());
    ui.status_card->set_switch_checked(false);
    EXPECT_FALSE(ui.auto_switch->isChecked());
}

TEST_F(MainWindowTest, HeroTextsFollowTheAgentNotTheSwitch) {
    const QString on_title = QStringLiteral("실시간 확인 중입니다");
    const QString off_title = QStringLiteral("자동 변환이 꺼져 있어요");
    const QString off_desc =
        QStringLiteral("등록된 폴더 안의 한글 파일을 자동으로 Windows 호환 형태로 바꿔주는 "
                       "기능입니다. 오른쪽 토글로 켜주세요.");
    struct Case {
        bool installed;
        bool running;
        int folders;
        QString title;
        QString desc;
    };
    // The third row separates the two sources: the agent is installed, so the switch is on, yet it
    // is not running, so the hero shows the "off" texts. The second row shows that a running agent
    // with no folders keeps the "on" title and changes only the description.
    const Case cases[] = {
        {true, true, 3, on_title,
         QStringLiteral("등록된 3개 폴더에 새 한글 파일이 들어오면 바로 NFC 형태로 바꿔드려요.")},
        {true, true, 0, on_title,
         QStringLiteral("폴더를 아래에서 추가해주세요. 새 한글 파일이 들어오면 자동으로 변환됩니다.")},
        {true, false, 2, off_title, off_desc}, // plist present, label unknown to launchd
        {false, false, 1, off_title, off_desc},
    };
    // Keeps counting across the cases: the first row makes f0 to f2, the third f3 and f4, the
    // fourth f5.
    int added = 0;
    for (const Case& c : cases) {
        // Message prints bools as words, so a failure in the first row is labelled "truetrue3".
        SCOPED_TRACE(testing::Message() << c.installed << c.running << c.folders);
        test::TempHome case_home;
        ConfigManager config(case_home.path());
        config.set_launch_agent_enabled(true); // the switch shows on wherever the agent is installed
        for (int i = 0; i < c.folders; ++i) {
            ASSERT_TRUE(config.add_checked_folder(case_home.make_dir("f" + std::to_string(added++))));
        }
        agent_.status.installed = c.installed;
        agent_.status.running = c.running;
        MainWindow window(test::test_context(case_home.path(), agent_));
        const test::WindowParts ui(window);
        // The agent's status arrives after construction; the texts are compared only once it is
        // in.
        ASSERT_TRUE(ui.wait_for_agent_status());
        EXPECT_EQ(ui.hero_title->text(), c.title);
        EXPECT_EQ(ui.hero_desc->text(), c.desc);
        // The flag was written as true in every row, so the last row also shows the start-up
        // reconciliation switching it off where no agent is installed.
        EXPECT_EQ(ui.auto_switch->isChecked(), c.installed);
    }
}

TEST_F(MainWindowTest, HeroRefreshPicksUpAgentChanges) {
    add_folders(2);
    auto window = make_window();
    const test::WindowParts ui(*window);
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_EQ(ui.hero_title->text(), QStringLiteral("자동 변환이 꺼져 있어요"));
    agent_.status.installed = agent_.status.running = true;
    ui.conversion->refresh_status();
    // A second wait is needed for the refresh just requested; the first one covered only the
    // start-up query.
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_EQ(ui.hero_title->text(), QStringLiteral("실시간 확인 중입니다"));
    EXPECT_TRUE(ui.hero_desc->text().contains(QStringLiteral("등록된 2개 폴더")));
}

TEST_F(MainWindowTest, ScreenReadersGetNamesForSwitchAndIconButtons) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(ui.auto_switch);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("자동 변환"));
    // Compares with the widget instead of a fixed value, so it holds whichever way the switch
    // starts.
    EXPECT_EQ(toggle->state().checked, ui.auto_switch->isChecked());

    for (QPushButton* button : {ui.onboarding_button, ui.settings_button}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        // One button shows only a symbol and the other only an icon, so the tooltip text has to
        // serve as the spoken name.
        EXPECT_EQ(iface->text(QAccessible::Name), button->toolTip());
    }
    auto* banner = window->findChild<QFrame*>(QStringLiteral("browserWarnBtn"));
    QAccessibleInterface* banner_iface = QAccessible::queryAccessibleInterface(banner);
    ASSERT_NE(banner_iface, nullptr);
    // The banner is a QFrame, which Qt does not announce as a button on its own.
    EXPECT_EQ(banner_iface->role(), QAccessible::Button);
    EXPECT_TRUE(banner_iface->text(QAccessible::Name).startsWith(QStringLiteral("※  크롬·파이어폭스")));
}

TEST_F(MainWindowTest, LabelsNeverInterpretFileSystemTextAsMarkup) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    // QLabel's default format guesses whether text is rich text, so a folder named "<b>x</b>"
    // could show as a bold x. PlainText shows such names character for character.
    for (QLabel* label : {ui.hero_title, ui.hero_desc, ui.status_label, ui.auto_switch_label}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, MissingIconLeavesTheHeaderIconEmptyButInPlace) {
    auto context = test::test_context(home_.path(), agent_);
    // The directory exists but holds no icon, so the lookup fails on the file rather than on the
    // path.
    context.resource_base = QString::fromStdString(home_.make_dir("no-resources"));
    MainWindow window(context);
    auto* icon = window.findChild<QLabel*>(QStringLiteral("headerIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->pixmap().isNull());
    // The label keeps its 40x40 space even without a picture, so the rest of the header does not
    // shift.
    EXPECT_EQ(icon->size(), QSize(40, 40));

    // The counterpart with the default resources: it shows that the null pixmap above comes from
    // the changed resource_base alone.
    MainWindow with_icon(test::test_context(home_.path(), agent_));
    EXPECT_FALSE(with_icon.findChild<QLabel*>(QStringLiteral("headerIcon"))->pixmap().isNull());
}

} // namespace
} // namespace sorvane

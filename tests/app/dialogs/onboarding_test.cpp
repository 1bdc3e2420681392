// The first-run introduction: its two pages and navigation, finishing versus closing,
// the start-up gate and reopening it from the header.
#include "app/dialogs/onboarding_dialog.h"
#include "app/startup/onboarding_gate.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/temp_home.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Drives the introduction dialog over a configuration kept in a temporary home, checking both what
// it shows and what it records. The navigation test handles the dialog directly and compares whole
// page states through expect_nav. The gate and header tests let the program open it, so they queue
// answers in a ModalScript first: an answer must have run by the time the opening call returns.
class OnboardingTest : public testing::Test {
protected:
    // Reads through a new ConfigManager instead of config_, so it sees what was stored under the
    // home and not a value that config_ merely holds.
    bool completed() const { return ConfigManager(home_.path()).is_onboarding_completed(); }

    // Must stay ahead of config_, whose initializer calls home_.path(); members are built in
    // declaration order.
    test::TempHome home_;
    ConfigManager config_{home_.path()};
    test::StandInAgent agent_;
};

// One expected page state. The index counts from 0 and the counter text from 1, so index 0 goes
// with "1 / 2".
struct NavState {
    int index;
    const char* counter;
    bool back_enabled;
    const char* next_text;
};

// The dialog's pages and navigation, found by their object names.
struct OnboardingParts {
    // The stack is looked up by type alone and the other three by object name; findChild gives
    // null when nothing matches, which the check below reports.
    explicit OnboardingParts(const OnboardingDialog& dialog)
        : stack(dialog.findChild<QStackedWidget*>()),
          page_label(dialog.findChild<QLabel*>(QStringLiteral("pageCounter"))),
          back(dialog.findChild<QPushButton*>(QStringLiteral("onboardingBack"))),
          next(dialog.findChild<QPushButton*>(QStringLiteral("onboardingNext"))) {
        EXPECT_TRUE(stack != nullptr && page_label != nullptr && back != nullptr && next != nullptr);
    }

    QStackedWidget* stack;
    QLabel* page_label;
    QPushButton* back;
    QPushButton* next;
};

void expect_nav(const OnboardingDialog& dialog, const NavState& state) {
    const OnboardingParts parts(dialog);
    EXPECT_EQ(parts.stack->currentIndex(), state.index);
    EXPECT_EQ(parts.page_label->text(), QString::fromUtf8(state.counter));
    EXPECT_EQ(parts.back->isEnabled(), state.back_enabled);
    EXPECT_EQ(parts.next->text(), QString::fromUtf8(state.next_text));
}

// The same button moves on from the first page and finishes on the second, so two calls complete
// the introduction.
void press_next(const OnboardingDialog& dialog) {
    OnboardingParts(dialog).next->click();
}

const NavState kWelcome{0, "1 / 2", false, "다음"};
const NavState kFeatures{1, "2 / 2", true, "시작하기"};

TEST_F(OnboardingTest, TwoPagesWithBackAndForward) {
    OnboardingDialog dialog(config_);
    const OnboardingParts parts(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("소르바네 시작하기"));
    // Equal minimum and maximum sizes pin the dialog to 620 by 540.
    EXPECT_EQ(dialog.minimumSize(), QSize(620, 540));
    EXPECT_EQ(dialog.maximumSize(), QSize(620, 540));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(parts.next->isDefault());
    ASSERT_EQ(parts.stack->count(), 2);
    expect_nav(dialog, kWelcome);

    dialog.show();
    QTest::mouseClick(parts.back, Qt::LeftButton); // nothing before the first page
    expect_nav(dialog, kWelcome);
    parts.next->click();
    expect_nav(dialog, kFeatures);
    parts.back->click();
    expect_nav(dialog, kWelcome);
    // Ends on the second page on purpose: reaching it records nothing, only the press after it
    // does.
    parts.next->click();
    EXPECT_FALSE(completed());
}

TEST_F(OnboardingTest, FinishingRecordsItClosingDoesNot) {
    {
        OnboardingDialog dialog(config_);
        dialog.show();
        dialog.reject(); // the window's close button or Escape, on page 1
        EXPECT_FALSE(completed());
    }
    OnboardingDialog dialog(config_);
    dialog.show();
    press_next(dialog);
    EXPECT_FALSE(completed());
    press_next(dialog);
    EXPECT_TRUE(completed());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OnboardingTest, GateShowsTheDialogUntilFinished) {
    {
        // Confined to this block so that the script is gone before the last check, which relies on
        // its own timer to catch a dialog.
        test::ModalScript script;
        bool shown = false;
        script.then<OnboardingDialog>([&](OnboardingDialog* dialog) {
            shown = true;
            // At start-up there is no window to belong to; the header button's dialog has the main
            // window as its parent.
            EXPECT_EQ(dialog->parentWidget(), nullptr);
            dialog->close();
        });
        ensure_onboarding(config_);
        ASSERT_TRUE(shown);
        EXPECT_FALSE(completed());

        // Return presses the forward button: two presses finish it.
        script.then<OnboardingDialog>([](OnboardingDialog* dialog) {
            QTest::keyClick(dialog, Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        ensure_onboarding(config_);
        EXPECT_TRUE(completed());
    }

    // Finished: no dialog at all (a modal one would be closed by this timer).
    bool shown_again = false;
    // Fires on the first turn of an event loop: inside the dialog's own loop if one opens.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown_again = true;
            modal->close();
        }
    });
    ensure_onboarding(config_);
    // With no dialog there has been no loop to run the timer, so it is run here while shown_again
    // still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown_again);
}

TEST_F(OnboardingTest, HeaderButtonReopensItOnTheFirstPage) {
    test::ModalScript script;
    // Marked as finished beforehand, which shows that the button opens the dialog whatever the
    // record says.
    ASSERT_TRUE(config_.set_onboarding_completed(true));
    MainWindow window(test::test_context(home_.path(), agent_));
    const test::WindowParts ui(window);
    // The second round is the telling one: the first closed the dialog on page 2, and the reopened
    // one must be back at "1 / 2".
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bool shown = false;
        script.then<OnboardingDialog>([&](OnboardingDialog* dialog) {
            shown = true;
            EXPECT_EQ(dialog->parentWidget(), &window);
            expect_nav(*dialog, kWelcome);
            press_next(*dialog); // left on page 2
            dialog->close();
        });
        ui.onboarding_button->click();
        EXPECT_TRUE(shown);
    }
    // Finishing again keeps the record.
    script.then<OnboardingDialog>([](OnboardingDialog* dialog) {
        press_next(*dialog);
        press_next(*dialog);
    });
    ui.onboarding_button->click();
    EXPECT_TRUE(completed());
}

} // namespace
} // namespace sorvane

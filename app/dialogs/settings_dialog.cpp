/*
 * Lays out the settings as titled cards in one column and passes what the user does to the
 * callbacks given at construction. The switches call theirs at once and leave the dialog open,
 * while the log, about and quit actions accept the dialog first and then call theirs. The dialog
 * reads the configuration only to set the switches' first state and writes nothing to it itself.
 * An unset callback is skipped, so a caller may supply just some of them. The configuration
 * manager is held by reference and must outlive the dialog.
 */
#include "app/dialogs/settings_dialog.h"

#include "app/auto_conversion/application_login_entry.h"
#include "app/branding/branding.h"
#include "app/theme/dialog_style.h"
#include "platform/desktop_words.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

// Quitting ends the window, the tray icon and the banners; the helper is the agent's and
// goes on converting while automatic conversion is on, which both texts say.
QString SettingsDialog::quit_description() {
    return QStringLiteral(
               "앱 프로세스를 완전히 종료합니다.\n%1 아이콘과 변환 알림도 사라지며, 켜 둔 자동 변환은 "
               "백그라운드에서 계속돼요.")
        .arg(QString::fromUtf8(desktop_words::tray_area_short()));
}

QString SettingsDialog::quit_question() {
    return QStringLiteral(
        "정말 앱을 완전히 종료할까요?\n켜 둔 자동 변환은 백그라운드에서 계속되지만, 다시 실행하기 "
        "전까지 변환 알림은 표시되지 않아요.");
}
namespace {

// The object name picks the label's look from style_sheet(), so a name without a rule there gets
// no style of its own. Wrapping is off by default; the longer descriptions ask for it.
QLabel* make_label(const QString& text, const char* object_name, bool wrap = false) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// Returns the frame for the outer layout and sets `layout` to the box inside it, replacing
// whatever the pointer held. The caller adds the rows to that inner box.
QFrame* make_card(QVBoxLayout*& layout, int spacing) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("settingsCard"));
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(spacing);
    return card;
}

QPushButton* make_button(const QString& text, const char* object_name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(object_name));
    button->setCursor(Qt::PointingHandCursor);
    // Without this, a button in a QDialog can become the one Enter presses, and one of the buttons
    // made here quits the application.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The sheet also reaches child windows, so the quit question opened over this dialog takes on its
// colours, the white QDialog background among them. The message box rules are added at the end for
// that reason.
QString SettingsDialog::style_sheet() {
    return QStringLiteral(
               "QDialog { background: #FFFFFF; }"
               "QLabel#sectionLabel { color: #0F172A; font-size: 9.75pt; font-weight: 700; }"
               "QFrame#settingsCard { background: #FAFCFE; border: 1px solid #E2E8F0; border-radius: 12px; }"
               "QLabel#rowTitle { color: #0F172A; font-size: 9.75pt; font-weight: 600; }"
               "QLabel#rowDesc { color: #64748B; font-size: 8.25pt; }"
               "QFrame#rowDivider { background: #EEF2F6; border: none; min-height: 1px; max-height: 1px; }"
               "QCheckBox#soundToggle { color: #0F172A; font-size: 9.75pt; font-weight: 600; spacing: 8px; }"
               "QPushButton#rowBtn { background: transparent; border: none; text-align: left; padding: 0px;"
               " color: #0F766E; font-size: 9.75pt; font-weight: 600; }"
               "QPushButton#rowBtn:hover { color: #115E59; }"
               "QPushButton#rowBtn:pressed { color: #134E4A; }"
               "QPushButton#dangerBtn { background: #FFFFFF; color: #B91C1C; border: 1px solid #FECACA;"
               " border-radius: 9px; padding: 9px 14px; font-size: 9.75pt; font-weight: 600; }"
               "QPushButton#dangerBtn:hover { background: #FEF2F2; border-color: #FCA5A5; }"
               "QPushButton#dangerBtn:pressed { background: #FEE2E2; }"
               "QPushButton#closeBtn { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1;"
               " border-radius: 9px; padding: 8px 16px; font-size: 9.75pt; }"
               "QPushButton#closeBtn:hover { background: #F1F5F9; border-color: #94A3B8; }") +
           QString::fromLatin1(kLightMessageBoxRules);
}

SettingsDialog::SettingsDialog(const ConfigManager& config_manager, Callbacks callbacks, QWidget* parent)
    : QDialog(parent), config_manager_(config_manager), callbacks_(std::move(callbacks)) {
    setWindowTitle(QStringLiteral("설정"));
    setStyleSheet(style_sheet());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(14);

    layout->addWidget(make_label(QStringLiteral("알림"), "sectionLabel"));
    QVBoxLayout* sound_layout = nullptr;
    layout->addWidget(make_card(sound_layout, 6));
    auto* sound_toggle = new QCheckBox(QStringLiteral("변환 알림 소리"));
    sound_toggle->setObjectName(QStringLiteral("soundToggle"));
    // The state is set before the signal is connected, so filling in the saved value does not call
    // back as if the user had changed it. The login switch below keeps the same order.
    sound_toggle->setChecked(config_manager_.flag(config_key::kNotificationSound));
    connect(sound_toggle, &QCheckBox::toggled, this, [this](bool checked) {
        // Calling an empty std::function throws, hence the check before this and the other
        // callbacks.
        if (callbacks_.sound_toggled) {
            callbacks_.sound_toggled(checked);
        }
    });
    sound_layout->addWidget(sound_toggle);
    sound_layout->addWidget(make_label(
        QStringLiteral("자동 변환 발생 시 시스템 알림과 함께 짧은 소리를 재생합니다."), "rowDesc", true));

    layout->addWidget(make_label(QStringLiteral("시작"), "sectionLabel"));
    QVBoxLayout* login_layout = nullptr;
    layout->addWidget(make_card(login_layout, 6));
    auto* login_toggle = new QCheckBox(QStringLiteral("로그인 시 소르바네 실행"));
    // Styled as the sound switch: the same kind of row.
    login_toggle->setObjectName(QStringLiteral("soundToggle"));
    // Both switches carry the object name "soundToggle", so a lookup by that name alone cannot
    // tell them apart; the accessible name can.
    login_toggle->setAccessibleName(login_toggle->text());
    // The first state is whatever ApplicationLoginEntry::wanted answers for this configuration,
    // not a flag read directly as for the sound.
    login_toggle->setChecked(ApplicationLoginEntry::wanted(config_manager_));
    connect(login_toggle, &QCheckBox::toggled, this, [this](bool checked) {
        if (callbacks_.login_toggled) {
            callbacks_.login_toggled(checked);
        }
    });
    login_layout->addWidget(login_toggle);
    login_layout->addWidget(make_label(
        QStringLiteral("로그인하면 창 없이 백그라운드에서 시작해, 자동 변환 알림을 놓치지 않아요."),
        "rowDesc", true));

    layout->addWidget(make_label(QStringLiteral("도구"), "sectionLabel"));
    QVBoxLayout* tools_layout = nullptr;
    layout->addWidget(make_card(tools_layout, 10));
    // The row takes a pointer to one of this class's handlers, so a new tool needs only a handler
    // and another call like this one.
    tools_layout->addLayout(build_action_row(QStringLiteral("로그 보기"),
                                             QStringLiteral("최근 변환 기록과 오류 로그를 확인할 수 있어요."),
                                             QStringLiteral("열기  ›"), &SettingsDialog::handle_show_log));
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("rowDivider"));
    // The style sheet limits the divider to the same one pixel; change both together.
    divider->setFixedHeight(1);
    tools_layout->addWidget(divider);
    tools_layout->addLayout(build_action_row(
        QStringLiteral("앱 정보"), QStringLiteral("버전 정보와 오픈소스 라이선스 고지를 확인할 수 있어요."),
        QStringLiteral("열기  ›"), &SettingsDialog::handle_show_about));

    layout->addWidget(make_label(QStringLiteral("앱 종료"), "sectionLabel"));
    QVBoxLayout* quit_layout = nullptr;
    layout->addWidget(make_card(quit_layout, 10));
    quit_layout->addWidget(make_label(quit_description(), "rowDesc", true));
    auto* quit_row = new QHBoxLayout;
    quit_row->addStretch(1);
    auto* quit_button =
        make_button(QString::fromUtf8(branding::kAppNameKo) + QStringLiteral(" 완전히 종료"), "dangerBtn");
    connect(quit_button, &QPushButton::clicked, this, [this] { handle_quit(); });
    quit_row->addWidget(quit_button);
    quit_layout->addLayout(quit_row);

    layout->addStretch(1);
    layout->addLayout(close_button_row(*this, "closeBtn"));

    // Comes after the last row is added, because a height fitted earlier would leave out what
    // follows.
    fix_width_fit_height(*this, 420);
    use_light_palette(*this);
}

// The title and description take all the spare width, and the button keeps its own width at the
// right, centred on the two lines. The returned layout belongs to nothing until the caller adds it
// to a card.
QHBoxLayout* SettingsDialog::build_action_row(const QString& title, const QString& description,
                                              const QString& action_text, void (SettingsDialog::*handler)()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(2);
    text_column->addWidget(make_label(title, "rowTitle"));
    text_column->addWidget(make_label(description, "rowDesc", true));
    row->addLayout(text_column, 1);
    // The accessible name set below joins the title with the action text up to its first space:
    // "로그 보기" and "열기  ›" give "로그 보기 열기". A text without a space is used whole, since indexOf()
    // gives -1 and left() then returns the full string.
    auto* button = make_button(action_text, "rowBtn");
    // Reached by the button's text on screen readers, not by the chevron alone.
    button->setAccessibleName(title + QStringLiteral(" ") +
                              action_text.left(action_text.indexOf(QLatin1Char(' '))));
    // The member pointer is captured by value, as the parameter is gone by the time of a click.
    // With `this` as the context, the connection ends with the dialog.
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

// accept() hides the dialog but does not leave this function, so the callback runs while the click
// is still being handled. If the dialog was opened with exec(), that call returns only after the
// callback has. The callback must not delete the dialog directly, because the function being run
// is its member.
void SettingsDialog::handle_show_log() {
    accept();
    if (callbacks_.show_log) {
        callbacks_.show_log();
    }
}

void SettingsDialog::handle_show_about() {
    accept();
    if (callbacks_.show_about) {
        callbacks_.show_about();
    }
}

// No is the default button, and Escape or closing the box also counts as No. On any answer but Yes
// the settings dialog stays open and nothing has changed.
void SettingsDialog::handle_quit() {
    const auto answer = QMessageBox::question(this, QStringLiteral("완전히 종료"), quit_question(),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    // Reached only after a Yes; the dialog is hidden before the quit callback starts to end the
    // application.
    accept();
    if (callbacks_.quit) {
        callbacks_.quit();
    }
}

} // namespace sorvane

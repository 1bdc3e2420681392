/*
 * Builds a card whose top row pairs explanatory texts with a switch, with the folder panel below,
 * and repaints those texts from the agent state passed in. A move of the switch leaves as
 * switchToggled, and the outcome comes back through show_agent_status, which also refreshes the
 * hero texts. Around a running job the caller pairs show_busy with end_busy, then calls
 * show_agent_status to replace the busy texts. The card keeps no copy of the agent state or folder
 * count, so each call must bring current values.
 */
#include "app/main_window/status_card.h"
#include "app/widgets/plain_label.h"

#include "app/folders/folder_list_panel.h"
#include "app/widgets/toggle_switch.h"
#include "platform/desktop_words.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace sorvane {

// `folders` must not be null: it is laid out here and then called to take the status label. The
// title starts with the "off" wording and the description empty, whatever `switch_on` says, until
// show_hero runs.
StatusCard::StatusCard(FolderListPanel* folders, bool switch_on, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("heroCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    auto* card_layout = new QVBoxLayout(this);
    card_layout->setContentsMargins(0, 0, 0, 0);
    card_layout->setSpacing(0);

    // Hero row: texts on the left, the switch and its caption on the right.
    auto* hero_row = new QWidget;
    hero_row->setObjectName(QStringLiteral("heroRow"));
    auto* hero_layout = new QHBoxLayout(hero_row);
    hero_layout->setContentsMargins(22, 20, 22, 18);
    hero_layout->setSpacing(16);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(4);
    auto* eyebrow = plain_label(QStringLiteral("자동 변환"), "eyebrow");
    eyebrow->setFixedHeight(20);
    hero_title_ = plain_label(QStringLiteral("자동 변환이 꺼져 있어요"), "heroTitle");
    hero_title_->setFixedHeight(28);
    text_column->addWidget(eyebrow);
    text_column->addWidget(hero_title_);
    left->addLayout(text_column);
    hero_desc_ = plain_label(QString(), "heroDesc");
    hero_desc_->setWordWrap(true);
    // The fixed height keeps the rows below from moving when show_hero swaps a short description
    // for a longer one.
    hero_desc_->setFixedHeight(40);
    hero_desc_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    left->addWidget(hero_desc_);
    // Only the text side has a stretch factor, so it takes the spare width and the switch column
    // keeps to its own size.
    hero_layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* switch_row = new QHBoxLayout;
    switch_row->addStretch(1);
    switch_ = new ToggleSwitch;
    switch_->setObjectName(QStringLiteral("autoSwitch"));
    switch_->setAccessibleName(QStringLiteral("자동 변환"));
    // Set before the notice is connected, so building the window runs no handler.
    switch_->setChecked(switch_on);
    // stateChanged also fires for setChecked calls in code, which is why set_switch_checked blocks
    // it.
    connect(switch_, &QCheckBox::stateChanged, this, [this] { emit switchToggled(switch_->isChecked()); });
    switch_row->addWidget(switch_);
    right->addLayout(switch_row);
    switch_caption_ = plain_label(QStringLiteral("OFF"), "autoSwitchLabel");
    switch_caption_->setAlignment(Qt::AlignRight);
    right->addWidget(switch_caption_);
    hero_layout->addLayout(right);
    card_layout->addWidget(hero_row);

    // Adding the panel to the layout makes it a child of this card, which then deletes it.
    card_layout->addWidget(folders);
    status_label_ = plain_label(QString(), "statusText");
    // The busy text is longer than the room beside the buttons: it wraps, never clips.
    status_label_->setWordWrap(true);
    folders->add_to_button_row(status_label_);
}

// The blocker silences all of the switch's signals until it goes out of scope, so other listeners
// miss this change too.
void StatusCard::set_switch_checked(bool checked) {
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(checked);
}

// Off is the default, and running counts only together with installed. Installed but stopped is
// the one case with a status sentence; it keeps the OFF caption but turns it orange. The switch
// position is not touched here.
void StatusCard::show_agent_status(const LaunchAgentStatus& status, std::size_t folder_count) {
    QString status_text;
    const char* status_color = "#B91C1C";
    QString caption = QStringLiteral("OFF");
    const char* switch_color = "#94A3B8";
    if (status.installed && status.running) {
        status_color = "#065F46";
        caption = QStringLiteral("ON");
        switch_color = "#15803D";
    } else if (status.installed) {
        status_text = QStringLiteral("자동 변환이 등록되어 있지만 현재 실행 중이 아닙니다.");
        status_color = "#9A3412";
        switch_color = "#9A3412";
    }
    // In the on and off cases the text is empty, which clears a busy message left by show_busy.
    status_label_->setText(status_text);
    status_label_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 9pt; font-weight: 500;").arg(QLatin1String(status_color)));
    switch_caption_->setText(caption);
    switch_caption_->setStyleSheet(QStringLiteral("color: %1; font-size: 8.25pt; font-weight: 700; "
                                                  "letter-spacing: 0.08em;")
                                       .arg(QLatin1String(switch_color)));
    show_hero(status, folder_count);
}

// An agent that is installed but stopped gets the same texts as one that is absent. The count
// matters only while on: 3 gives "등록된 3개 폴더…", 0 asks for a folder to be added.
void StatusCard::show_hero(const LaunchAgentStatus& status, std::size_t folder_count) {
    const bool on = status.installed && status.running;
    if (on && folder_count != 0) {
        hero_title_->setText(QStringLiteral("실시간 확인 중입니다"));
        hero_desc_->setText(
            QStringLiteral("등록된 %1개 폴더에 새 한글 파일이 들어오면 바로 NFC 형태로 바꿔드려요.")
                .arg(folder_count));
    } else if (on) {
        hero_title_->setText(QStringLiteral("실시간 확인 중입니다"));
        hero_desc_->setText(
            QStringLiteral("폴더를 아래에서 추가해주세요. 새 한글 파일이 들어오면 자동으로 변환됩니다."));
    } else {
        hero_title_->setText(QStringLiteral("자동 변환이 꺼져 있어요"));
        hero_desc_->setText(
            QStringLiteral("등록된 폴더 안의 한글 파일을 자동으로 Windows 호환 형태로 바꿔주는 "
                           "기능입니다. 오른쪽 토글로 켜주세요."));
    }
}

// Disabling the switch stops a second click during the job, while set_switch_checked still works.
// The hero texts stay as they were.
void StatusCard::show_busy(bool installing) {
    switch_->setEnabled(false);
    switch_caption_->setText(QStringLiteral("처리 중…"));
    switch_caption_->setStyleSheet(QStringLiteral("color: #2563EB; font-size: 9pt; font-weight: 700;"));
    // The advice is joined on before arg runs, so a %1 inside it would be filled as well. With
    // `installing` true the sentence reads "자동 변환을 켜는 중입니다."
    status_label_->setText((QStringLiteral("⏳ 자동 변환을 %1 중입니다. ") +
                            QString::fromUtf8(desktop_words::switch_wait_advice()))
                               .arg(installing ? QStringLiteral("켜는") : QStringLiteral("끄는")));
    status_label_->setStyleSheet(QStringLiteral("color: #1E40AF; font-size: 9.75pt; font-weight: 600;"));
}

// Only the switch is restored; the caption and status label keep their busy wording until
// show_agent_status is called.
void StatusCard::end_busy() {
    switch_->setEnabled(true);
}

} // namespace sorvane

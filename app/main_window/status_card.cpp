// The status-and-folders card: the hero row with the switch, the folder list area with
// its empty state, and the action row; and the hero texts taken from the agent.
#include "app/main_window/main_window.h"

#include "app/toggle_switch.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sorvane {

namespace {
QLabel* plain_label(const QString& text, const char* object_name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* action_button(const QString& text, const char* object_name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(object_name));
    return button;
}
} // namespace

QFrame* SorvaneApp::_build_status_and_folders_card() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("heroCard"));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    auto* card_layout = new QVBoxLayout(card);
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
    hero_eyebrow = plain_label(QStringLiteral("자동 변환"), "eyebrow");
    hero_eyebrow->setFixedHeight(20);
    hero_title = plain_label(QStringLiteral("자동 변환이 꺼져 있어요"), "heroTitle");
    hero_title->setFixedHeight(28);
    text_column->addWidget(hero_eyebrow);
    text_column->addWidget(hero_title);
    left->addLayout(text_column);
    hero_desc = plain_label(QString(), "heroDesc");
    hero_desc->setWordWrap(true);
    hero_desc->setFixedHeight(40);
    hero_desc->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    left->addWidget(hero_desc);
    hero_layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* switch_row = new QHBoxLayout;
    switch_row->addStretch(1);
    auto_checker_switch = new ToggleSwitch;
    auto_checker_switch->setObjectName(QStringLiteral("autoSwitch"));
    auto_checker_switch->setAccessibleName(QStringLiteral("자동 변환"));
    // Set before the notice is connected, so building the window runs no handler.
    auto_checker_switch->setChecked(config_manager->is_launch_agent_enabled());
    connect(auto_checker_switch, &QCheckBox::stateChanged, this,
            [this](int state) { toggle_auto_checking(state); });
    switch_row->addWidget(auto_checker_switch);
    right->addLayout(switch_row);
    auto_switch_label = plain_label(QStringLiteral("OFF"), "autoSwitchLabel");
    auto_switch_label->setAlignment(Qt::AlignRight);
    right->addWidget(auto_switch_label);
    hero_layout->addLayout(right);
    card_layout->addWidget(hero_row);

    // Folder list area: the list, or the empty-state card when there is no folder.
    auto* list_wrap = new QWidget;
    list_wrap->setObjectName(QStringLiteral("folderListWrap"));
    auto* wrap_layout = new QVBoxLayout(list_wrap);
    wrap_layout->setContentsMargins(10, 8, 10, 10);
    wrap_layout->setSpacing(0);
    folder_list = new QListWidget;
    folder_list->setObjectName(QStringLiteral("folderList"));
    folder_list->setAccessibleName(QStringLiteral("자동 변환 폴더 목록"));
    folder_list->setFrameShape(QFrame::NoFrame);
    folder_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folder_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(folder_list, &QListWidget::itemSelectionChanged, this, [this] { on_folder_selection_changed(); });
    connect(folder_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { _show_folder_context_menu(pos); });
    wrap_layout->addWidget(folder_list);

    empty_state_widget = new QFrame;
    empty_state_widget->setObjectName(QStringLiteral("emptyStateCard"));
    auto* empty_layout = new QHBoxLayout(empty_state_widget);
    empty_layout->setContentsMargins(12, 10, 12, 10);
    empty_layout->setSpacing(10);
    auto* folder_icon = new QLabel;
    folder_icon->setFixedSize(28, 28);
    folder_icon->setAlignment(Qt::AlignCenter);
    folder_icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(26, 26));
    empty_layout->addWidget(folder_icon);
    auto* empty_text = new QVBoxLayout;
    empty_text->setSpacing(2);
    empty_text->addWidget(plain_label(QStringLiteral("아직 등록된 폴더가 없어요"), "emptyStateTitle"));
    empty_text->addWidget(plain_label(
        QStringLiteral("아래 '폴더 추가'를 누르면 새 파일이 생길 때마다 자동 변환됩니다."), "emptyStateDesc"));
    empty_layout->addLayout(empty_text, 1);
    wrap_layout->addWidget(empty_state_widget);
    card_layout->addWidget(list_wrap);

    // Action row: folder buttons on the left, the agent's status text on the right.
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 12, 22, 14);
    actions->setSpacing(8);
    add_folder_button = action_button(QStringLiteral("폴더 추가"), "primaryButton");
    remove_folder_button = action_button(QStringLiteral("폴더 제거"), "secondaryButton");
    open_finder_button = action_button(QStringLiteral("Finder에서 열기"), "secondaryButton");
    connect(add_folder_button, &QPushButton::clicked, this, [this] { add_folder(); });
    connect(remove_folder_button, &QPushButton::clicked, this, [this] { remove_folder(); });
    connect(open_finder_button, &QPushButton::clicked, this, [this] { open_selected_folder_in_finder(); });
    actions->addWidget(add_folder_button);
    actions->addWidget(remove_folder_button);
    actions->addWidget(open_finder_button);
    actions->addStretch(1);
    launch_agent_status_label = plain_label(QString(), "statusText");
    // The busy text is longer than the room beside the buttons: it wraps, never clips.
    launch_agent_status_label->setWordWrap(true);
    actions->addWidget(launch_agent_status_label);
    card_layout->addLayout(actions);
    return card;
}

void SorvaneApp::_refresh_hero_status() {
    if (!hero_title || !hero_desc) {
        return;
    }
    const LaunchAgentStatus status = query_agent_status();
    const bool on = status.installed && status.running;
    if (on && !watched_folders.empty()) {
        hero_title->setText(QStringLiteral("실시간 확인 중입니다"));
        hero_desc->setText(QStringLiteral("등록된 %1개 폴더에 새 한글 파일이 들어오면 바로 NFC 형태로 바꿔드려요.")
                               .arg(watched_folders.size()));
    } else if (on) {
        hero_title->setText(QStringLiteral("실시간 확인 중입니다"));
        hero_desc->setText(QStringLiteral("폴더를 아래에서 추가해주세요. 새 한글 파일이 들어오면 자동으로 변환됩니다."));
    } else {
        hero_title->setText(QStringLiteral("자동 변환이 꺼져 있어요"));
        hero_desc->setText(QStringLiteral("등록된 폴더 안의 한글 파일을 자동으로 Windows 호환 형태로 바꿔주는 "
                                          "기능입니다. 오른쪽 토글로 켜주세요."));
    }
}

} // namespace sorvane

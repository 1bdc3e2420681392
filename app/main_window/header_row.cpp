/*
 * Lays out the window's top row: the icon, a title column and two icon-only buttons whose clicks
 * leave as signals, so the row knows nothing of the dialogs behind them. The settings button alone
 * is kept as a member, because set_gear_icon replaces its picture later.
 */
#include "app/main_window/header_row.h"

#include "app/branding/branding.h"
#include "app/widgets/sharp_pixmap.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

namespace {
// The button has no parent yet; adding it to the row's layout gives it one, and with that an
// owner.
QPushButton* make_icon_button(const QString& tooltip) {
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("iconBtn"));
    button->setToolTip(tooltip);
    // An icon-only button is named by its tooltip for screen readers.
    button->setAccessibleName(tooltip);
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

HeaderRow::HeaderRow(const QString& icon_file, const QIcon& gear_icon, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* icon_label = new QLabel;
    icon_label->setObjectName(QStringLiteral("headerIcon"));
    icon_label->setFixedSize(40, 40);
    if (QFileInfo::exists(icon_file)) {
        const QPixmap icon(icon_file);
        // A file that exists can still fail to decode, which gives a null pixmap. The label's
        // fixed size holds the title in place either way.
        if (!icon.isNull()) {
            icon_label->setPixmap(sharp_pixmap(icon, 40));
        }
    }
    row->addWidget(icon_label);

    auto* title_column = new QVBoxLayout;
    title_column->setSpacing(2);
    auto* title = new QLabel(QString::fromUtf8(branding::kAppNameKo));
    title->setObjectName(QStringLiteral("titleInline"));
    title->setTextFormat(Qt::PlainText);
    auto* version = new QLabel(QString::fromStdString(branding::version_label()));
    version->setObjectName(QStringLiteral("versionMono"));
    version->setTextFormat(Qt::PlainText);
    title_column->addWidget(title);
    title_column->addWidget(version);
    // The stretch factor 1 gives the title column the spare width, which pushes the two buttons to
    // the far edge.
    row->addLayout(title_column, 1);

    auto* onboarding_button = make_icon_button(QStringLiteral("사용방법 다시 보기"));
    // This sign is text and not a picture, so it has no counterpart to set_gear_icon.
    onboarding_button->setText(QStringLiteral("ℹ"));
    connect(onboarding_button, &QPushButton::clicked, this, &HeaderRow::onboardingRequested);
    row->addWidget(onboarding_button);

    settings_button_ = make_icon_button(QStringLiteral("설정"));
    settings_button_->setIconSize(QSize(16, 16));
    settings_button_->setIcon(gear_icon);
    connect(settings_button_, &QPushButton::clicked, this, &HeaderRow::settingsRequested);
    row->addWidget(settings_button_);
}

void HeaderRow::set_gear_icon(const QIcon& icon) {
    settings_button_->setIcon(icon);
}

} // namespace sorvane

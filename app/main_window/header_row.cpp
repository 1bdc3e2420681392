// The header row: application icon, name and version, and the two icon buttons.
#include "app/main_window/main_window.h"

#include "app/branding.h"
#include "app/resource_paths.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

namespace {
QPushButton* make_icon_button(const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("iconBtn"));
    button->setToolTip(tooltip);
    // An icon-only button is named by its tooltip for screen readers.
    button->setAccessibleName(tooltip);
    button->setFixedSize(30, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

QHBoxLayout* SorvaneApp::_build_header_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);

    auto* icon_label = new QLabel;
    icon_label->setObjectName(QStringLiteral("headerIcon"));
    icon_label->setFixedSize(40, 40);
    const QString icon_file = icon_path_in(context.resource_base);
    if (QFileInfo::exists(icon_file)) {
        const QPixmap icon(icon_file);
        if (!icon.isNull()) {
            icon_label->setPixmap(icon.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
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
    row->addLayout(title_column, 1);

    onboarding_button = make_icon_button(QStringLiteral("사용방법 다시 보기"), nullptr);
    onboarding_button->setText(QStringLiteral("ℹ"));
    connect(onboarding_button, &QPushButton::clicked, this, [this] { _reopen_onboarding(); });
    row->addWidget(onboarding_button);

    settings_button = make_icon_button(QStringLiteral("설정"), nullptr);
    settings_button->setIconSize(QSize(16, 16));
    settings_button->setIcon(_build_gear_icon());
    connect(settings_button, &QPushButton::clicked, this, [this] { show_settings_dialog(); });
    row->addWidget(settings_button);
    return row;
}

} // namespace sorvane

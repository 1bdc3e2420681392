// The window's header: the application's icon, name and version, and the two icon
// buttons that reopen the introduction and open the settings.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QPushButton;

namespace sorvane {

class HeaderRow : public QWidget {
    Q_OBJECT
public:
    // `icon_file`: the application icon; missing or unreadable leaves the place empty.
    HeaderRow(const QString& icon_file, const QIcon& gear_icon, QWidget* parent = nullptr);

    // The gear follows the colour scheme.
    void set_gear_icon(const QIcon& icon);

signals:
    void onboardingRequested();
    void settingsRequested();

private:
    QPushButton* settings_button_ = nullptr;
};

} // namespace sorvane

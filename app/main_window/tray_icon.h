// The tray icon: the application's mask icon drawn for the colour scheme, a tooltip
// that says whether conversion is on, and a left click or double click reported as a
// request to show or hide the window.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QSystemTrayIcon>

namespace sorvane {

class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    // Two activations closer than this count as one that must end with the window shown.
    static constexpr qint64 kActivationGapMs = 250;

    TrayIcon(QString resources_folder, QObject* parent = nullptr);

    // Draws the icon again (the colour scheme changed).
    void refresh_image();
    void show_conversion_state(bool enabled);

signals:
    // A click on the icon; `repeated` when it came close behind the one before.
    void windowToggleRequested(bool repeated);

private:
    void on_activated(QSystemTrayIcon::ActivationReason reason);

    const QString resources_folder_;
    QElapsedTimer last_activation_;
};

} // namespace sorvane

// The settings dialog that stands in for an application menu: the notification-sound
// switch, the way to the log viewer and the about dialog, and quitting the application.
#pragma once

#include "shared/config_manager.h"

#include <QDialog>
#include <QString>

#include <functional>

class QHBoxLayout;

namespace sorvane {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> show_log;
        std::function<void()> show_about;
        std::function<void()> quit;
        std::function<void(bool)> sound_toggled; // saves the setting at once
        std::function<void(bool)> login_toggled; // saves it and writes or removes the entry
    };

    // Reads the sound and login settings once, here; every change goes straight to its
    // callback.
    SettingsDialog(const ConfigManager& config_manager, Callbacks callbacks, QWidget* parent = nullptr);

    // The quit card's description and the quit question: what ends and what goes on.
    static QString quit_description();
    static QString quit_question();

private:
    static QString style_sheet();
    QHBoxLayout* build_action_row(const QString& title, const QString& description,
                                  const QString& action_text, void (SettingsDialog::*handler)());
    // Each closes this dialog first, so it is gone before the next one opens.
    void handle_show_log();
    void handle_show_about();
    // Asks first; only a Yes closes the dialog and quits.
    void handle_quit();

    const ConfigManager& config_manager_;
    Callbacks callbacks_;
};

} // namespace sorvane

// The status-and-folders card: the hero texts and the automatic-conversion switch
// with its caption on top, the folder list panel below, and the agent's status text
// at the end of the panel's button row. It shows the state it is given and reports
// the switch's moves; it decides nothing.
#pragma once

#include "agent/launch_agent_status.h"

#include <QFrame>

#include <cstddef>

class QLabel;

namespace sorvane {

class FolderListPanel;
class ToggleSwitch;

class StatusCard : public QFrame {
    Q_OBJECT
public:
    // The card takes `folders` into its middle; the switch starts at `switch_on`.
    StatusCard(FolderListPanel* folders, bool switch_on, QWidget* parent = nullptr);

    // Sets the switch without reporting it as the user's move.
    void set_switch_checked(bool checked);
    // The switch's caption and the status text for the agent's state, then the hero texts.
    void show_agent_status(const LaunchAgentStatus& status, std::size_t folder_count);
    // The hero texts alone: on while the agent is installed and running.
    void show_hero(const LaunchAgentStatus& status, std::size_t folder_count);
    // While the switch's job runs: the switch is disabled and the texts say what runs.
    void show_busy(bool installing);
    void end_busy();

signals:
    void switchToggled(bool checked);

private:
    QLabel* hero_title_ = nullptr;
    QLabel* hero_desc_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
    QLabel* switch_caption_ = nullptr;
    QLabel* status_label_ = nullptr;
};

} // namespace sorvane

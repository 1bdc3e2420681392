// The update check without widgets: two seconds after the window is built it asks the
// feed on the checker's thread; a newer version becomes the notice, whose answer opens
// the download page or skips that version.
#pragma once

#include "app/update/update_checker.h"

#include <QObject>

#include <memory>

namespace sorvane {

class UiThreadMailbox;
class UserPrompts;

class UpdateController : public QObject {
    Q_OBJECT
public:
    UpdateController(const ConfigManager& config, UpdateCheckerOptions options, UserPrompts& prompts,
                     QObject* parent = nullptr);
    ~UpdateController() override;

    // Schedules the check two full seconds from now, unless the options turn it off.
    void start();
    // Asks the feed now; a notice follows on this object's thread when one is due.
    void check_now();
    // Shows the notice for a feed record and does what the user chose.
    void present(const Json& feed_record);

private:
    const bool automatic_check_;
    std::unique_ptr<UpdateChecker> checker_;
    UserPrompts& prompts_;
    std::unique_ptr<UiThreadMailbox> mailbox_; // the check posts its notice here
};

} // namespace sorvane

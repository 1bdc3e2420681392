// The update check without widgets: kCheckDelay after the window is built it asks the
// feed on the controller's worker thread; a newer version becomes the notice, whose
// answer opens the download page or skips that version.
#pragma once

#include "app/base/worker_thread.h"
#include "app/update/update_checker.h"

#include <QObject>

#include <chrono>

namespace sorvane {

class UserPrompts;

class UpdateController : public QObject {
    Q_OBJECT
public:
    // Long enough that the check does not delay the window's appearance.
    static constexpr std::chrono::milliseconds kCheckDelay{2000};

    UpdateController(const ConfigManager& config, UpdateCheckerOptions options, UserPrompts& prompts,
                     QObject* parent = nullptr);
    // Stops a check on its way (it stores nothing) and waits for its thread.
    ~UpdateController() override;

    // Schedules the check kCheckDelay from now, unless the options turn it off.
    void start();
    // Asks the feed on the worker thread when a check is due; a notice follows on this
    // object's thread when the feed names a version to offer.
    void check_now();
    // Shows the notice for a feed record and does what the user chose.
    void present(const Json& feed_record);

private:
    const bool automatic_check_;
    const UpdateChecker checker_; // the check on thread_, the skip here
    UserPrompts& prompts_;
    WorkerThread thread_; // last: joined before the checker goes
};

} // namespace sorvane

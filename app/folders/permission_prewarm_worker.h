// Walks a newly added folder once on a worker thread, so that the system asks for
// access to a protected folder while the user is looking at the application rather
// than later, when the helper meets it.
#pragma once

#include <QObject>

#include <chrono>
#include <string>

namespace sorvane {

class PermissionPrewarmWorker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeLimit{5000};

    explicit PermissionPrewarmWorker(std::string folder_path,
                                     std::chrono::steady_clock::duration time_limit = kTimeLimit);

    // Performs the walk and emits `finished` exactly once.
    void run();

signals:
    // True when the walk ended normally or at the time limit, false when access was refused.
    void finished(bool ok);

private:
    const std::string folder_path_;
    const std::chrono::steady_clock::duration time_limit_;
};

} // namespace sorvane

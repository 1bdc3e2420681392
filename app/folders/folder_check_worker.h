// Looks at a newly added folder on a worker thread: walks it once, so that the system
// asks for access to a protected folder while the user is looking at the application
// rather than later, when the helper meets it, then counts the names that are not NFC.
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace sorvane {

class FolderCheckWorker : public QObject {
    Q_OBJECT
public:
    // The access walk's limit; the count that follows has none, but stops with `stop`.
    static constexpr std::chrono::milliseconds kWarmUpLimit{5000};

    // `stop` is shared: the worker may outlive the flow that asked and gave up.
    FolderCheckWorker(std::string folder_path, std::shared_ptr<const std::atomic<bool>> stop,
                      std::chrono::steady_clock::duration warm_up_limit = kWarmUpLimit);

    // Performs the walk and the count; emits `finished` exactly once unless stopped.
    void run();

signals:
    // `access_ok` is false when the system refused access to a folder of the tree.
    void finished(bool access_ok, qulonglong non_nfc_count);

private:
    const std::string folder_path_;
    const std::shared_ptr<const std::atomic<bool>> stop_;
    const std::chrono::steady_clock::duration warm_up_limit_;
};

} // namespace sorvane

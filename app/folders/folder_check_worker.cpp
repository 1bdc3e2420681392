/*
 * Looks at a folder in two stages, an access walk under a time limit and then a count of its
 * non-NFC names, and reports both in one signal.
 */
#include "app/folders/folder_check_worker.h"

#include "app/scan/folder_walk.h"

namespace sorvane {

FolderCheckWorker::FolderCheckWorker(std::string folder_path, std::shared_ptr<const std::atomic<bool>> stop,
                                     std::chrono::steady_clock::duration warm_up_limit)
    : folder_path_(std::move(folder_path)), stop_(std::move(stop)), warm_up_limit_(warm_up_limit) {}

void FolderCheckWorker::run() {
    bool access_ok = true;
    try {
        access_ok = warm_up_folder_access(folder_path_, warm_up_limit_) != WarmUpEnd::AccessRefused;
    } catch (const std::exception&) {
        // Any other trouble only ends the warm-up early.
    }
    if (*stop_) {
        return;
    }
    const std::optional<std::size_t> count = count_non_nfc_entries(folder_path_, *stop_);
    // A count without a value sends no signal, so a listener can't rely on `finished` arriving.
    if (count) {
        emit finished(access_ok, *count);
    }
}

} // namespace sorvane

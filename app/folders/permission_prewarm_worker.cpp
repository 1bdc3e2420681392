/*
 * Walks a folder under a time limit and signals whether access was refused; a standard exception
 * from the walk counts as no refusal, because the result starts out as true.
 */
#include "app/folders/permission_prewarm_worker.h"

#include "app/logic/folder_walk.h"

namespace sorvane {

PermissionPrewarmWorker::PermissionPrewarmWorker(std::string folder_path,
                                                 std::chrono::steady_clock::duration time_limit)
    : folder_path_(std::move(folder_path)), time_limit_(time_limit) {}

void PermissionPrewarmWorker::run() {
    bool ok = true;
    try {
        ok = warm_up_folder_access(folder_path_, time_limit_) != WarmUpEnd::access_refused;
    } catch (const std::exception&) {
        // Any other trouble only ends the warm-up early.
    }
    emit finished(ok);
}

} // namespace sorvane

// The helper's check that its application bundle still exists, and its self-removal.
#include "helper/folder_checker.h"

namespace sorvane {

void FolderChecker::check_app_bundle_alive() {
    // Filled in with the login agent: a development build never removes anything.
}

void FolderChecker::self_remove_launch_agent() {}

} // namespace sorvane

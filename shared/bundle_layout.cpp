/*
 * Works out locations from the text of a path alone, except for running_executable_path, which
 * asks the system. is_bundle_program_folder decides between the packaged and the development
 * layout, and the functions that choose a location branch on its answer, directly or through
 * is_packaged_executable.
 */
#include "shared/bundle_layout.h"

#include "shared/build_settings.h"
#include "shared/paths.h"

#include <filesystem>

namespace sorvane {

std::string bundle_path_of(const std::string& executable) {
    std::string path = executable;
    for (int level = 0; level < 3; ++level) {
        path = std::string(parent_path(path));
    }
    return path;
}

bool is_bundle_program_folder(std::string_view folder) {
    const std::string_view contents = parent_path(folder);
    const std::string_view bundle = base_name(parent_path(contents));
    // The size check refuses a folder named just ".app": its four characters satisfy ends_with but
    // leave no name before the suffix.
    return base_name(folder) == "MacOS" && base_name(contents) == "Contents" && bundle.size() > 4 &&
           bundle.ends_with(".app");
}

bool is_packaged_executable(const std::string& executable) {
    return is_bundle_program_folder(parent_path(executable));
}

std::string project_root() {
    return build::kProjectRoot;
}

std::string helper_path_for(const std::string& executable) {
    if (is_packaged_executable(executable)) {
        return join_path(join_path(join_path(bundle_path_of(executable), "Contents"), "MacOS"), kHelperName);
    }
    return join_path(join_path(project_root(), "dist"), kHelperName);
}

std::string resource_base_for_program_folder(const std::string& folder) {
    if (is_bundle_program_folder(folder)) {
        return join_path(parent_path(folder), "Resources");
    }
    return project_root();
}

std::string standin_launchctl_for(const std::string& executable) {
    if (!is_packaged_executable(executable)) {
        return {};
    }
    return join_path(join_path(parent_path(bundle_path_of(executable)), "launchd"), "launchctl");
}

std::string running_executable_path() {
    // With an error_code, read_symlink reports an unreadable link through ec instead of throwing,
    // and the caller gets an empty string.
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

} // namespace sorvane

// Where the programs lie. The one rule that tells a packaged build (running from the
// application bundle) from a development build (running from a build tree); the
// helper, the agent tool and the application all decide through these functions.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

inline constexpr const char* kHelperName = "Sorvane-Helper";

// The path with its last three components removed: for
// <bundle>.app/Contents/MacOS/<program> that is <bundle>.app. Purely lexical, so it
// also names a bundle that has since been deleted.
std::string bundle_path_of(const std::string& executable);

// A packaged build runs from Contents/MacOS inside a folder whose name ends in ".app";
// every other location (build/bin, dist/) is a development build. Compared by name
// only: the path need not exist.
bool is_packaged_executable(const std::string& executable);
// The same rule for the folder that holds the running program.
bool is_bundle_program_folder(std::string_view folder);

// The project's source tree, compiled in; a development build's reference point.
std::string project_root();

// The helper a login agent should start: beside the running program in the bundle,
// or dist/Sorvane-Helper at the project root for a development build.
std::string helper_path_for(const std::string& executable);

// Resources base for the folder that holds the running program:
// <bundle>/Contents/Resources when packaged, else the project root.
std::string resource_base_for_program_folder(const std::string& folder);

// The launchd stand-in's launchctl installed beside a packaged build's bundle:
// <folder of the bundle>/launchd/launchctl (build/launchd/ for build/Sorvane.app,
// lib/sorvane/launchd/ for an installed lib/sorvane/Sorvane.app). Empty for a
// development build, which finds launchctl through the search path.
std::string standin_launchctl_for(const std::string& executable);

// Absolute path of the running program (symbolic links resolved).
std::string running_executable_path();

} // namespace sorvane

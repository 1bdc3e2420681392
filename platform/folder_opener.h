// Showing a folder in the desktop's file manager. Stands for the macOS `open` command
// (which shows a folder in Finder); here the desktop's opener `xdg-open` does it. The
// application relies only on being able to start the opener: what the opener then
// does, and its exit status, are the desktop's.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace sorvane {

class FolderOpener {
public:
    virtual ~FolderOpener() = default;
    // Nothing once the opener was started, otherwise why it could not be started.
    virtual std::optional<std::string> open_folder(const std::string& path) = 0;
};

// The opener found on the search path at each call (default "xdg-open").
std::unique_ptr<FolderOpener> make_folder_opener(std::string program = "xdg-open");

} // namespace sorvane

// The desktop's opener, started on its own: an opener that falls back to running a
// file manager in the foreground must not hold up the window while it is open.
#include "platform/detached_process.h"
#include "platform/folder_opener.h"

namespace sorvane {
namespace {

class XdgFolderOpener : public FolderOpener {
public:
    explicit XdgFolderOpener(std::string program) : program_(std::move(program)) {}

    std::optional<std::string> open_folder(const std::string& path) override {
        return start_detached(program_, {path});
    }

private:
    std::string program_;
};

} // namespace

std::unique_ptr<FolderOpener> make_folder_opener(std::string program) {
    return std::make_unique<XdgFolderOpener>(std::move(program));
}

} // namespace sorvane

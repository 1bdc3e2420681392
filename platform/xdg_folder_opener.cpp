// The desktop's opener, started on its own: an opener that falls back to running a
// file manager in the foreground must not hold up the window while it is open.
#include "platform/detached_process.h"
#include "platform/folder_opener.h"

#include <QByteArray>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace sorvane {
namespace {

// "file://" and the absolute path with every byte outside the unreserved set (and
// "/") percent-encoded: "#", "%", blanks, line breaks and bytes that are not UTF-8
// survive the trip, and the opener never sees an argument that starts with "-".
std::string file_url(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code ignored;
        absolute = std::filesystem::absolute(path, ignored).string();
    }
    const QByteArray encoded = QUrl::toPercentEncoding(QByteArray::fromStdString(absolute), "/");
    return "file://" + encoded.toStdString();
}

class XdgFolderOpener : public FolderOpener {
public:
    explicit XdgFolderOpener(std::string program) : program_(std::move(program)) {}

    std::optional<std::string> open_folder(const std::string& path) override {
        return start_detached(program_, {file_url(path)});
    }

private:
    std::string program_;
};

} // namespace

std::unique_ptr<FolderOpener> make_folder_opener(std::string program) {
    return std::make_unique<XdgFolderOpener>(std::move(program));
}

} // namespace sorvane

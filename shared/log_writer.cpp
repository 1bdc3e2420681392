#include "shared/log_writer.h"

#include "shared/file_io.h"
#include "shared/log_guard.h"
#include "shared/log_rotation.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// The log does not end with a line feed: a writer was killed in the middle of its line
// (the kernel ends a write that spans pages when its process dies). What comes next
// starts a line of its own rather than continuing that one.
bool ends_mid_line(int fd) {
    struct stat st{};
    char last = '\n';
    return ::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

} // namespace

bool append_log_text(const std::string& path, std::string_view text, std::string* error) {
    return append_log_text(path, std::vector<std::string_view>{text}, error);
}

bool append_log_text(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error) {
    LogGuard guard(path, LogGuard::Mode::Append);
    if (!guard.locked()) {
        if (error) {
            *error = guard.error();
        }
        return false;
    }
    std::vector<std::string_view> text;
    if (ends_mid_line(guard.fd())) {
        text.push_back("\n");
    }
    text.insert(text.end(), pieces.begin(), pieces.end());
    if (!write_all(guard.fd(), text)) {
        if (error) {
            *error = errno_message(errno, path);
        }
        return false;
    }
    return true;
}

bool append_log_line(const std::string& path, std::string_view message, Clock::time_point now, std::string* error) {
    const std::string line = format_log_line(format_log_timestamp(now), message);
    rotate_log_if_needed(path, now);
    return append_log_text(path, line, error);
}

std::string central_log_path_for(const std::string& home) {
    return join_path(config_directory_for(home), "sorvane.log");
}

} // namespace sorvane

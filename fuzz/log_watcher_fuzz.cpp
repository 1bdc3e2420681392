// The log watcher following a central log that grows by arbitrary bytes, is cut short,
// replaced or removed between its polls: it never reads past the end, never stalls
// on complete lines, and every announcement has a title and a message.
#include "app/central_log/log_announcements.h"
#include "app/central_log/log_watcher.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_bytes.h"
#include "shared/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using sorvane::fuzz::check;

std::uint64_t size_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void append(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    check(fd >= 0 && sorvane::write_all(fd, bytes), "appending to the log");
    ::close(fd);
}

void check_announcements(const std::vector<sorvane::Announcement>& announcements) {
    for (const auto& announcement : announcements) {
        check(!announcement.title.empty() && !announcement.message.empty(), "an announcement has text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorvane::fuzz::InputBytes input(data, size);
    const std::string path = sorvane::fuzz::scratch_folder() + "/sorvane.log";
    ::unlink(path.c_str());
    append(path, input.take_text(256));
    sorvane::LogWatcher watcher(path);
    check(watcher.position() == size_of(path), "the watcher starts at the end");

    while (input.remaining() > 0) {
        switch (input.take_number(0, 5)) {
        case 0:
        case 1:
            append(path, input.take_text(512));
            break;
        case 2: {
            // Cut short, as the log viewer's clearing or a rotation does.
            const auto keep = input.take_number(0, size_of(path));
            check(::truncate(path.c_str(), static_cast<off_t>(keep)) == 0 || errno == ENOENT,
                  "truncating the log");
            break;
        }
        case 3: {
            const std::string replacement = path + ".new";
            std::string error;
            check(sorvane::write_file_synced(replacement, input.take_text(512), &error),
                  "writing the replacement");
            check(::rename(replacement.c_str(), path.c_str()) == 0, "replacing the log");
            break;
        }
        case 4:
            ::unlink(path.c_str());
            break;
        default: {
            check_announcements(watcher.poll().announcements);
            const bool exists = ::access(path.c_str(), F_OK) == 0;
            check(!exists || watcher.position() <= size_of(path), "the position stays within the file");
            break;
        }
        }
    }
    check_announcements(watcher.poll().announcements);

    // Whatever came before, once it is followed by a line end it is behind the watcher:
    // a marker line written next is announced.
    append(path, "\n");
    check_announcements(watcher.poll().announcements);
    append(path, "[2025-03-01 09:05:07] 자동 변환 성공: a → b\n");
    const auto last = watcher.poll().announcements;
    check(last.size() == 1 && last.front().message == "1개 파일 이름을 변환했습니다.",
          "a line after complete lines is announced");

    // Each piece also as one line on its own.
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    if (auto announcement = sorvane::announcement_for_log_line(whole)) {
        check(!announcement->title.empty(), "a line's announcement has a title");
    }
    sorvane::folder_display_name(whole);
    return 0;
}

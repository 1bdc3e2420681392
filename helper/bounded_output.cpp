#include "helper/bounded_output.h"

#include "shared/file_io.h"
#include "shared/log_rotation.h"

#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {

BoundedOutput::BoundedOutput(int fd) : fd_(fd) {}

std::streamsize BoundedOutput::xsputn(const char* bytes, std::streamsize count) {
    std::lock_guard guard(lock_);
    if (!write_all(fd_, std::string_view(bytes, static_cast<size_t>(count)))) {
        return 0;
    }
    cut_if_too_large();
    return count;
}

BoundedOutput::int_type BoundedOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

void BoundedOutput::cut_if_too_large() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= kLogSizeCap) {
        return;
    }
    // The newest lines, whole, written back at the start. The output is open for
    // writing only: its file is read through another descriptor (when that cannot be
    // had, the output starts again empty, still bounded).
    std::string tail;
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
        tail.resize(static_cast<size_t>(kLogSizeAfterCut));
        const ssize_t got = ::pread(reader, tail.data(), tail.size(), st.st_size - kLogSizeAfterCut);
        ::close(reader);
        tail.resize(got > 0 ? static_cast<size_t>(got) : 0);
        const size_t line_start = tail.find('\n');
        tail.erase(0, line_start == std::string::npos ? tail.size() : line_start + 1);
    }
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        return;
    }
    write_all(fd_, tail);
}

} // namespace sorvane

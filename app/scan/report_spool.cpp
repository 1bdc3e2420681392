/*
 * Holds report text until it can be written, gathering small appends in a buffer that is flushed
 * to an unnamed temporary file. copy_to() flushes what remains, rewinds the file and streams it
 * back in order. Without a file, the buffer itself holds the whole text.
 */
#include "app/scan/report_spool.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace sorvane {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// An empty TMPDIR counts as unset.
std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file without a name, gone when closed; a named one removed at once where the file
// system cannot make one without a name.
int anonymous_file() {
    const std::string folder = temporary_folder();
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    std::string name = folder + "/sorvane-scan-XXXXXX";
    // mkostemp() replaces the X's in place, so name must be a writable string and holds the real
    // path afterwards.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) {
        ::unlink(name.c_str());
    }
    return named;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // A write may take only part of the data, so the loop goes on from the first byte not yet
        // written.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ReportSpool::ReportSpool() : fd_(anonymous_file()) {
    buffer_.reserve(kBufferSize);
}

ReportSpool::~ReportSpool() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ReportSpool::append(std::string_view text) {
    buffer_ += text;
    // size_ counts all text ever appended, so empty() stays false after a flush clears the buffer.
    size_ += text.size();
    if (buffer_.size() >= kBufferSize && fd_ >= 0) {
        flush();
    }
}

void ReportSpool::flush() {
    if (fd_ >= 0 && !failed_ && !buffer_.empty()) {
        failed_ = !write_all(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
    }
}

bool ReportSpool::copy_to(std::ostream& out) {
    if (fd_ >= 0) {
        flush();
        // Writing left the file offset at the end; without the rewind nothing would be read back.
        if (failed_ || ::lseek(fd_, 0, SEEK_SET) != 0) {
            return false;
        }
        std::string chunk(kBufferSize, '\0');
        for (;;) {
            const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                break;
            }
            out.write(chunk.data(), n);
        }
    }
    // With a file, the flush above has emptied the buffer, so this prints text only when there is
    // none.
    out << buffer_;
    return true;
}

} // namespace sorvane

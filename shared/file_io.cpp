/*
 * Reads whole files into memory and writes them through plain file descriptors, reporting failures
 * as messages in an optional error string. Opening comes in degrees of strictness:
 * open_regular_file accepts nothing but a regular file, create_new_file removes the old entry and
 * makes a fresh one, and write_file_synced opens whatever the path leads to. The synced writers
 * share one helper that writes, syncs and closes. replace_file_synced builds on them by writing a
 * temporary file beside the target and renaming it into place.
 */
#include "shared/file_io.h"

#include "shared/system_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace sorvane {

std::optional<std::string> read_file(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = errno_message(errno, path);
        }
        return std::nullopt;
    }
    std::string content;
    struct stat st {};
    // The size only serves to reserve memory. The loop below reads to the end of the file, so one
    // that reports size 0 or grows meanwhile is still read on.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        content.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (error) {
                *error = errno_message(errno, path);
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool write_all(int fd, std::string_view bytes) {
    // write() may take fewer bytes than offered, so the rest is offered again until nothing is
    // left. Empty input succeeds without a system call.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool write_all(int fd, const std::vector<std::string_view>& pieces) {
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        // Empty pieces are left out, so each vector kept has at least one byte to write.
        if (!piece.empty()) {
            vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
    }
    size_t first = 0;
    while (first < vectors.size()) {
        // writev() refuses more than IOV_MAX vectors at once, so a longer list goes out in several
        // calls and is then no longer a single write.
        const int count = static_cast<int>(std::min<size_t>(vectors.size() - first, IOV_MAX));
        ssize_t n = ::writev(fd, vectors.data() + first, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write: skip what went out and go on with the rest.
        while (first < vectors.size() && static_cast<size_t>(n) >= vectors[first].iov_len) {
            n -= static_cast<ssize_t>(vectors[first].iov_len);
            ++first;
        }
        // With pieces of 5 and 10 bytes and n = 8, the loop above drops the first and leaves n =
        // 3; the second then starts 3 bytes in, with 7 still to write.
        if (first < vectors.size()) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + n;
            vectors[first].iov_len -= static_cast<size_t>(n);
        }
    }
    return true;
}

namespace {

std::string not_regular_message(const struct stat& st, const std::string& path) {
    return S_ISDIR(st.st_mode) ? errno_message(EISDIR, path) : "not a regular file: '" + path + "'";
}

void set_error(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

} // namespace

int open_regular_file(const std::string& path, int flags, mode_t mode, std::string* error) {
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // waiting on a FIFO that has no other end. The file type is checked afterwards on the
    // descriptor, so the answer concerns the very file that was opened.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        // Kept because the lstat() below may change errno.
        const int saved = errno;
        struct stat st {};
        // A FIFO without a reader refuses a writer that may not wait (ENXIO), a folder
        // one that would write: say what is there instead.
        if ((saved == ENXIO || saved == EISDIR || saved == EOPNOTSUPP) && ::lstat(path.c_str(), &st) == 0 &&
            !S_ISREG(st.st_mode)) {
            set_error(error, not_regular_message(st, path));
        } else {
            set_error(error, open_error_message(saved, path));
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is made before close(), which may overwrite errno.
        set_error(error, errno_message(errno, path));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        set_error(error, not_regular_message(st, path));
        ::close(fd);
        return -1;
    }
    return fd;
}

int create_new_file(const std::string& path, int flags, mode_t mode, std::string* error) {
    // Removing the entry first means that an existing symbolic or hard link is dropped, not
    // written through; a missing entry is no error. O_EXCL then makes the open fail if something
    // has taken the name in between.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        set_error(error, errno_message(errno, path)); // a folder there: EISDIR
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        set_error(error, open_error_message(errno, path));
    }
    return fd;
}

// The limit is applied twice: the size from fstat() refuses a large file before any memory is
// reserved, and the running total catches one that grows during the read. A file of exactly
// max_bytes is accepted.
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::string> {
        if (error) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    std::string open_error;
    const int fd = open_regular_file(path, O_RDONLY, 0, &open_error);
    if (fd < 0) {
        return fail(std::move(open_error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        return fail(errno_message(saved, path));
    }
    auto too_large = [&] {
        return errno_message(EFBIG, path) + " (larger than " + std::to_string(max_bytes) + " bytes)";
    };
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        ::close(fd);
        return fail(too_large());
    }
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            return fail(errno_message(saved, path));
        }
        if (n == 0) {
            break;
        }
        if (content.size() + static_cast<size_t>(n) > max_bytes) { // grew while being read
            ::close(fd);
            return fail(too_large());
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

namespace {

// Writes the bytes to an open file, makes them durable and closes it; the first error
// (write, sync or close) is the one reported.
bool write_sync_and_close(int fd, std::string_view bytes, const std::string& path, std::string* error) {
    // fsync() runs only when all bytes went out, but close() runs in either case, so the caller
    // must not use the descriptor again.
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
    }
    if (!ok && error) {
        *error = errno_message(saved != 0 ? saved : errno, path);
    }
    return ok;
}

} // namespace

bool write_new_file_synced(const std::string& path, std::string_view bytes, mode_t mode, std::string* error) {
    const int fd = create_new_file(path, O_WRONLY, mode, error);
    if (fd < 0) {
        return false;
    }
    return write_sync_and_close(fd, bytes, path, error);
}

bool write_file_synced(const std::string& path, std::string_view bytes, std::string* error) {
    // Truncates in place: an existing file keeps its inode and permissions, but its old content is
    // gone once the open succeeds. The mode, less the umask, counts only when the file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) {
            *error = errno_message(errno, path);
        }
        return false;
    }
    return write_sync_and_close(fd, bytes, path, error);
}

bool replace_file_synced(const std::string& path, std::string_view bytes, std::string* error) {
    // The temporary name lies in the target's own folder because rename() cannot cross file
    // systems. The content is synced before the rename, which swaps the name in one step, so a
    // reader opening the path finds either the old content or the complete new one. A leftover
    // temporary file is removed by create_new_file.
    const std::string temporary = path + ".tmp";
    if (!write_new_file_synced(temporary, bytes, 0644, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // Kept because the clean-up unlink() may change errno before the message is made.
        const int saved = errno;
        ::unlink(temporary.c_str());
        if (error) {
            *error = errno_message(saved, temporary, path);
        }
        return false;
    }
    return true;
}

} // namespace sorvane

// Whole-file reads and writes with errors as values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sorvane {

// The file's bytes, or nullopt with `error` set.
std::optional<std::string> read_file(const std::string& path, std::string* error);

// Opens a file of ours with `flags` (O_CLOEXEC, O_NOFOLLOW and O_NONBLOCK added; with
// O_CREAT it is made with `mode` when missing): never through a symbolic link at the
// path, never waiting on a FIFO or a device, and refused unless it is a regular file.
// Returns the descriptor, or -1 with `error` set ("not a regular file: '<path>'" for a
// FIFO, a device or a socket). Every file the programs keep is opened through this.
int open_regular_file(const std::string& path, int flags, mode_t mode, std::string* error);

// Makes a new file at the path (O_EXCL, O_NOFOLLOW, O_CLOEXEC, opened with `flags`) after
// removing what an interrupted writer left under the name (a file, a FIFO or a link:
// the name only, never what a link points to). Returns the descriptor, or -1 with
// `error` set. The caller holds what makes the name its own (a lock, or a name only
// it writes); every temporary file is made through this.
int create_new_file(const std::string& path, int flags, mode_t mode, std::string* error);

// The bytes of a regular file of at most `max_bytes`, opened without following a
// symbolic link at the path and without waiting on a FIFO or a device; a link, a
// folder, anything else that is not a regular file, or a larger file fails with
// `error` set.
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes, std::string* error);

// Creates the file anew (O_EXCL, never through a symbolic link) with `mode`, writes the
// bytes and forces them to disk. A file or link that an interrupted writer left at the
// path is removed first (the name only, never what a link points to); the caller
// holds the lock that makes the name its own.
bool write_new_file_synced(const std::string& path, std::string_view bytes, mode_t mode, std::string* error);

// Writes the bytes to a new file (truncating), forces them to disk and closes it.
bool write_file_synced(const std::string& path, std::string_view bytes, std::string* error);

// Writes the bytes to `<path>.tmp` (made anew by create_new_file, mode 0644) and
// renames it over the path, so that a reader never meets half a file; the temporary
// file is removed when anything fails.
bool replace_file_synced(const std::string& path, std::string_view bytes, std::string* error);

// Writes all bytes to an open descriptor, retrying short writes and EINTR.
bool write_all(int fd, std::string_view bytes);

// The pieces one after another, with one vectored write when it takes them all (so
// an append of them is as atomic as an append of one buffer).
bool write_all(int fd, const std::vector<std::string_view>& pieces);

} // namespace sorvane

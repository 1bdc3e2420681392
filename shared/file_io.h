// Whole-file reads and writes with errors as values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The file's bytes, or nullopt with `error` set.
std::optional<std::string> read_file(const std::string& path, std::string* error);

// Writes the bytes to a new file (truncating), forces them to disk and closes it.
bool write_file_synced(const std::string& path, std::string_view bytes, std::string* error);

// Writes all bytes to an open descriptor, retrying short writes and EINTR.
bool write_all(int fd, std::string_view bytes);

// The pieces one after another, with one vectored write when it takes them all (so
// an append of them is as atomic as an append of one buffer).
bool write_all(int fd, const std::vector<std::string_view>& pieces);

} // namespace sorvane

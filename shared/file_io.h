// Whole-file reads and writes with errors as values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The file's bytes, or nullopt with `error` set.
std::optional<std::string> read_file(const std::string& path, std::string* error);

// Writes the bytes to a new file (truncating), forces them to disk and closes it.
bool write_file_synced(const std::string& path, std::string_view bytes, std::string* error);

// Writes all bytes to an open descriptor, retrying short writes and EINTR.
bool write_all(int fd, std::string_view bytes);

} // namespace sorvane

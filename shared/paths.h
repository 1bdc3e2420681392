// Path helpers: the user's home and configuration folder, joining and resolving.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace sorvane {

// $HOME, or the password database's home folder when HOME is unset.
std::string home_directory();

// <home>/Library/Application Support/Sorvane
std::string config_directory_for(const std::string& home);

// Creates the folder with any missing parents; the folder itself, when it is created
// here, is private to the user (0700). An existing folder is no error.
void create_private_directory(const std::string& path, std::error_code& ec);

std::string join_path(std::string_view directory, std::string_view name);
std::string_view base_name(std::string_view path);
std::string_view parent_path(std::string_view path);

// Absolute path with symbolic links, "." and ".." resolved as far as the path exists;
// the part that does not exist is kept (normalised lexically). No Unicode folding.
std::string resolve_path(const std::string& path);

// Something exists at the path (following symbolic links).
bool path_exists(const std::string& path);

// A directory exists at the path (following symbolic links).
bool directory_exists(const std::string& path);

} // namespace sorvane

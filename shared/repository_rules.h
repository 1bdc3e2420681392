// Version-control work trees. Their names are the repository's data (git records every
// path byte for byte, and does not undo a rename on Linux), so no program of ours
// renames or enters anything in one: the user renames such names with the tool itself.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The names of the metadata entries that make a folder a work tree: ".git", ".hg",
// ".svn", ".bzr", "_darcs", ".pijul".
bool is_repository_metadata_name(std::string_view name);

// Whether the entry `name` of the directory open at `directory_fd` is such metadata: one
// of those names as a directory (links are not followed), or ".git" as a regular file
// that starts with "gitdir:" (a linked work tree or a submodule).
bool is_repository_metadata(int directory_fd, std::string_view name);

// Whether the directory holds repository metadata, so that it and everything below it
// are left alone.
bool is_work_tree(int directory_fd);
bool is_work_tree(const std::string& path);

} // namespace sorvane

// What a tree holds, as sorted lines, so a test can see that nothing was lost,
// overwritten or followed: "dir/" for a directory, "file=content" for a file and
// "link -> target" for a symbolic link (never followed).
#pragma once

#include <string>
#include <vector>

namespace sorvane::test {

std::vector<std::string> tree_snapshot(const std::string& root);

void make_dirs(const std::string& path);
void make_symlink(const std::string& target, const std::string& link);

} // namespace sorvane::test

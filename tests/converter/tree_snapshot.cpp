/*
 * Turns a directory tree into sorted text lines that tests can compare, and builds the directories
 * and links such trees need.
 */
#include "tests/converter/tree_snapshot.h"

#include "tests/support/test_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace sorvane::test {

std::vector<std::string> tree_snapshot(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Cuts the root and one slash, so the root must be given without a trailing slash: with
        // "/t", "/t/a/b" becomes "a/b".
        const std::string relative = entry.path().string().substr(root.size() + 1);
        // Must come before the directory test, since is_directory() follows links and would report
        // a link to a directory as "dir/".
        if (entry.is_symlink()) {
            lines.push_back(relative + " -> " + fs::read_symlink(entry.path()).string());
        } else if (entry.is_directory()) {
            lines.push_back(relative + "/");
        } else {
            lines.push_back(relative + "=" + read_text(entry.path().string()));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void make_dirs(const std::string& path) {
    std::filesystem::create_directories(path);
}

void make_symlink(const std::string& target, const std::string& link) {
    if (::symlink(target.c_str(), link.c_str()) != 0) {
        throw std::runtime_error("symlink failed: " + link);
    }
}

} // namespace sorvane::test

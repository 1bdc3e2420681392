/*
 * Works out where the user's files live and takes paths apart or puts them together. The joining
 * and splitting functions work on the text alone, while resolving, creating and the existence
 * checks ask the file system.
 */
#include "shared/paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvane {

std::string home_directory() {
    // An empty HOME counts as unset, so the password database is asked next.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

std::string config_directory_for(const std::string& home) {
    return join_path(join_path(join_path(home, "Library"), "Application Support"), "Sorvane");
}

void create_private_directory(const std::string& path, std::error_code& ec) {
    ec.clear();
    const std::string parent(parent_path(path));
    // Parents get the default permissions; the 0700 mode applies to the last folder alone.
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        return;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return;
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the result must be
    // checked to be a directory.
    if (!directory_exists(path)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
}

std::string join_path(std::string_view directory, std::string_view name) {
    std::string out(directory);
    // An empty directory also gets the slash: "" and "a" give "/a".
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

// Trailing slashes are dropped first, so "/a/b/" gives "b"; "/" gives an empty name.
std::string_view base_name(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Trailing slashes are not dropped here: "/a/b/" gives "/a/b", while "/a" gives "/" and "a" gives
// ".".
std::string_view parent_path(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string resolve_path(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) {
        absolute = fs::path(path);
    }
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    // If resolving fails, "." and ".." are still removed by text alone, without following links.
    if (ec) {
        resolved = absolute.lexically_normal();
    }
    std::string text = resolved.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool directory_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace sorvane

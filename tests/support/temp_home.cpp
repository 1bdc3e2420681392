/*
 * Gives tests throwaway directories, and with TempHome a HOME that points into one. The
 * constructor saves HOME and XDG_CONFIG_HOME before changing them; the destructor restores both
 * and then deletes the tree. The environment belongs to the whole process, so nested homes must
 * end in reverse order.
 */
#include "tests/support/temp_home.h"

#include "shared/paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace sorvane::test {
namespace {

std::string make_temp_dir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

void remove_tree(const std::string& path) {
    // Errors go into `ec` instead of being thrown, because this runs in destructors.
    std::error_code ec;
    // Make everything writable first: tests take permissions away on purpose.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory follows links, so without the second test a link would change permissions
        // outside the tree. A directory is opened up before the iterator steps into it.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(path, ec);
}

} // namespace

TempHome::TempHome() : path_(make_temp_dir("sorvane-home-")) {
    if (const char* home = std::getenv("HOME")) {
        had_home_ = true;
        previous_home_ = home;
    }
    ::setenv("HOME", path_.c_str(), 1);
    // A configured XDG_CONFIG_HOME would lead login items out of the temporary home.
    if (const char* config_home = std::getenv("XDG_CONFIG_HOME")) {
        previous_config_home_ = config_home;
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TempHome::~TempHome() {
    // An unset HOME is restored as unset, not as an empty string.
    if (had_home_) {
        ::setenv("HOME", previous_home_.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    if (previous_config_home_) {
        ::setenv("XDG_CONFIG_HOME", previous_config_home_->c_str(), 1);
    }
    remove_tree(path_);
}

std::string TempHome::config_dir() const {
    return config_directory_for(path_);
}
std::string TempHome::log_path() const {
    return join_path(config_dir(), "sorvane.log");
}
std::string TempHome::config_path() const {
    return join_path(config_dir(), "config.json");
}

// Missing parents are created too, and an existing directory is no error.
std::string TempHome::make_dir(const std::string& relative) const {
    const std::string dir = join_path(path_, relative);
    std::filesystem::create_directories(dir);
    return dir;
}

TempDir::TempDir() : path_(make_temp_dir("sorvane-tmp-")) {}
TempDir::~TempDir() {
    remove_tree(path_);
}

} // namespace sorvane::test

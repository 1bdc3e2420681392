#include "helper/folder_snapshot.h"

#include "helper/system_file_filter.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {

void FolderSnapshot::add(std::string_view path, const EntryRecord& record) {
    entries_.push_back(Entry{paths_.size(), static_cast<uint32_t>(path.size()), record});
    paths_.append(path);
}

void FolderSnapshot::reserve(size_t entries, size_t path_bytes) {
    entries_.reserve(entries);
    paths_.reserve(path_bytes);
}

std::string_view FolderSnapshot::path(size_t index) const {
    const Entry& entry = entries_[index];
    return std::string_view(paths_).substr(entry.offset, entry.length);
}

void FolderSnapshot::build_index() {
    sorted_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].record.is_nfd) {
            sorted_.push_back(i);
        }
    }
    std::sort(sorted_.begin(), sorted_.end(), [this](uint32_t a, uint32_t b) { return path(a) < path(b); });
}

const EntryRecord* FolderSnapshot::find_nfd(std::string_view wanted) const {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), wanted,
                               [this](uint32_t index, std::string_view key) { return path(index) < key; });
    if (it != sorted_.end() && path(*it) == wanted) {
        return &entries_[*it].record;
    }
    return nullptr;
}

namespace {

double mtime_of(const struct stat& st) {
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

struct Child {
    std::string name;
    bool is_dir = false;  // a directory, or a symbolic link to one
    bool is_link = false; // never entered
    bool have_stat = false;
    struct stat st{};
};

// Lists one directory into files and subdirectories, in the listing's order.
bool list_directory(const std::string& dir, std::vector<Child>* files, std::vector<Child>* dirs) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    DIR* handle = ::fdopendir(fd);
    if (handle == nullptr) {
        ::close(fd);
        return false;
    }
    const int dfd = ::dirfd(handle);
    while (dirent* e = ::readdir(handle)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        Child child;
        child.name = name;
        if (e->d_type == DT_DIR) {
            child.is_dir = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat lst{};
            if (e->d_type == DT_UNKNOWN && ::fstatat(dfd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0) {
                child.is_link = S_ISLNK(lst.st_mode);
                child.is_dir = S_ISDIR(lst.st_mode);
            } else {
                child.is_link = e->d_type == DT_LNK;
            }
            if (child.is_link) {
                child.have_stat = ::fstatat(dfd, name, &child.st, 0) == 0;
                child.is_dir = child.have_stat && S_ISDIR(child.st.st_mode);
            }
        }
        // Stat the entries we will record now, relative to the open directory.
        if (!child.have_stat && !is_system_file(child.name)) {
            child.have_stat = ::fstatat(dfd, name, &child.st, 0) == 0;
            if (!child.have_stat) {
                child.st = {};
            }
        }
        (child.is_dir ? dirs : files)->push_back(std::move(child));
    }
    ::closedir(handle);
    return true;
}

} // namespace

FolderSnapshot take_folder_snapshot(const std::string& folder, std::string* error, const FolderSnapshot* size_hint) {
    FolderSnapshot snapshot;
    if (size_hint != nullptr) {
        // A little slack for entries added since.
        snapshot.reserve(size_hint->size() + size_hint->size() / 16 + 16,
                         size_hint->path_bytes() + size_hint->path_bytes() / 16 + 1024);
    }
    std::vector<std::string> pending{folder};
    std::vector<Child> files;
    std::vector<Child> dirs;
    try {
        while (!pending.empty()) {
            const std::string dir = std::move(pending.back());
            pending.pop_back();
            files.clear();
            dirs.clear();
            if (!list_directory(dir, &files, &dirs)) {
                continue;
            }
            std::erase_if(dirs, [](const Child& d) { return d.name.ends_with(".app"); });
            for (const auto* group : {&files, &dirs}) {
                for (const Child& child : *group) {
                    if (is_system_file(child.name) || !child.have_stat) {
                        continue;
                    }
                    snapshot.add(join_path(dir, child.name), EntryRecord{mtime_of(child.st), is_hangul_nfd(child.name)});
                }
            }
            // Reverse push so the first subdirectory is walked first.
            for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
                if (!it->is_link) {
                    pending.push_back(join_path(dir, it->name));
                }
            }
        }
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
    }
    return snapshot;
}

} // namespace sorvane

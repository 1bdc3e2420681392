/*
 * Collects records directory by directory: the entries of one are recorded before its
 * subdirectories are entered. A single path string grows and shrinks along the way, and accepted
 * paths are appended to one buffer that the records point into. A directory that cannot be opened
 * is passed over and the walk goes on.
 */
#include "bench/floor_walk.h"

#include "helper/system_file_filter.h"
#include "shared/unicode_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::bench {
namespace {

bool is_bundle(std::string_view name) {
    return name.ends_with(".app");
}

// `path` holds the directory's path on entry and is restored on return.
void walk(int dir_fd, std::string& path, FloorRecords& out) {
    DIR* dir = ::fdopendir(dir_fd);
    // On success the stream owns dir_fd and closedir closes it; only on failure is it closed by
    // hand.
    if (dir == nullptr) {
        ::close(dir_fd);
        return;
    }
    std::vector<std::string> subdirectories;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        const std::string_view view(name);
        bool real_dir = e->d_type == DT_DIR;
        // Some file systems report no entry type. Not following links here keeps a link to a
        // directory from being descended into.
        if (e->d_type == DT_UNKNOWN) {
            struct stat lst {};
            real_dir = ::fstatat(dir_fd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(lst.st_mode);
        }
        if (real_dir && is_bundle(view)) {
            continue;
        }
        if (!is_system_file(view)) {
            struct stat st {};
            // This stat follows links, so a dangling link gets no record, nor does a link leading
            // to a directory if its own name ends in .app.
            if (::fstatat(dir_fd, name, &st, 0) == 0 && !(S_ISDIR(st.st_mode) && is_bundle(view))) {
                // The offset is read before the path is appended. For "/a" and "b.txt" the length
                // is 2 + 1 + 5 = 8, the bytes added below.
                out.records.push_back({out.paths.size(),
                                       static_cast<std::uint32_t>(path.size() + 1 + view.size()),
                                       static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9,
                                       is_hangul_nfd(view)});
                out.paths += path;
                out.paths += '/';
                out.paths += view;
            }
        }
        // A directory left out by the system-file filter is still entered.
        if (real_dir) {
            subdirectories.emplace_back(view);
        }
    }
    for (const auto& name : subdirectories) {
        const int child = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0) {
            continue;
        }
        const size_t length = path.size();
        path += '/';
        path += name;
        walk(child, path, out);
        path.resize(length);
    }
    ::closedir(dir);
}

} // namespace

FloorRecords floor_walk(const std::string& root) {
    FloorRecords out;
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        std::string path = root;
        walk(fd, path, out);
    }
    return out;
}

} // namespace sorvane::bench

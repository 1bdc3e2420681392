/*
 * Reads a folder tree through open directories and turns it into sets that can be compared before
 * and after a program ran. One recursive walk serves both the full inventory and the plain list of
 * stored paths: it hands its visitor an entry's stored path and its NFC key, and the visitor keeps
 * what it needs. Failing to open or stat an entry throws instead of leaving it out. Two helpers
 * build and remove trees too deep for one path string.
 */
#include "tests/badinput/tree_inventory.h"

#include "shared/unicode_names.h"
#include "tests/support/process_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

std::string read_all(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::vector<std::string> names_in(int dir_fd) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so the stream gets a duplicate and the caller's
    // `dir_fd` stays usable. Both share one read position, hence the rewind before reading.
    const int fd = ::dup(dir_fd);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        throw std::runtime_error("cannot list a folder of the tree");
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Visits every entry below the open folder with its stored path and its NFC key.
template <class Visit>
void walk(int dir_fd, const std::string& stored, const std::string& key, const Visit& visit) {
    // The names are collected first, so no directory stream stays open during the recursion, just
    // one descriptor per level.
    for (const std::string& name : names_in(dir_fd)) {
        const std::string entry_stored = stored.empty() ? name : stored + "/" + name;
        // Each component is normalised by itself, so renaming an NFD folder to NFC leaves the keys
        // of everything below it unchanged.
        const std::string entry_key = key.empty() ? to_nfc(name) : key + "/" + to_nfc(name);
        struct stat st {};
        // Links are described, not followed: a link to a parent folder cannot make the walk loop.
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            throw std::runtime_error("cannot read an entry of the tree");
        }
        visit(dir_fd, name, st, entry_stored, entry_key);
        if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                throw std::runtime_error("cannot open a folder of the tree");
            }
            walk(child, entry_stored, entry_key, visit);
            ::close(child);
        }
    }
}

template <class Visit> void walk_root(const std::string& root, const Visit& visit) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + root);
    }
    walk(fd, "", "", visit);
    ::close(fd);
}

} // namespace

Inventory take_inventory(const std::string& root) {
    Inventory inventory;
    walk_root(root, [&](int dir_fd, const std::string& name, const struct stat& st, const std::string&,
                        const std::string& key) {
        // Kind 'o' stays for FIFOs, sockets and devices, which are not opened: opening a FIFO for
        // reading would block until a writer came.
        InventoryEntry entry{key, 'o', {}};
        if (S_ISREG(st.st_mode)) {
            entry.kind = 'f';
            const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                throw std::runtime_error("cannot read a file of the tree");
            }
            entry.content = read_all(fd);
            ::close(fd);
        } else if (S_ISDIR(st.st_mode)) {
            entry.kind = 'd';
        } else if (S_ISLNK(st.st_mode)) {
            entry.kind = 'l';
            std::string target(4096, '\0');
            const ssize_t length = ::readlinkat(dir_fd, name.c_str(), target.data(), target.size());
            // readlinkat adds no terminating zero but returns the length, so a link to `a/b`
            // returns 3 and the buffer is cut to three bytes.
            target.resize(length > 0 ? static_cast<size_t>(length) : 0);
            entry.content = target;
        }
        inventory.insert(std::move(entry));
    });
    return inventory;
}

std::vector<std::string> inventory_differences(const Inventory& before, const Inventory& after) {
    std::vector<std::string> lines;
    auto describe = [](const char* what, const InventoryEntry& e) {
        // A key of 250 bytes prints as `...` and its last 200, the end being what tells deep
        // entries apart.
        return std::string(what) + " " + e.kind + " " +
               printable_utf8(e.key.size() > 200 ? "..." + e.key.substr(e.key.size() - 200) : e.key);
    };
    // Entries are paired off against a copy. An NFD and an NFC file with the same key and content
    // are two equal entries; erasing by iterator removes one of them, so if a single one survives,
    // the second lookup reports a loss. A changed file gives two lines, one from each loop.
    Inventory remaining = after;
    for (const auto& entry : before) {
        auto found = remaining.find(entry);
        if (found == remaining.end()) {
            lines.push_back(describe("lost or changed:", entry));
        } else {
            remaining.erase(found);
        }
    }
    for (const auto& entry : remaining) {
        lines.push_back(describe("appeared:", entry));
    }
    return lines;
}

std::set<std::string> stored_paths(const std::string& root) {
    std::set<std::string> paths;
    walk_root(root, [&](int, const std::string&, const struct stat&, const std::string& stored,
                        const std::string&) { paths.insert(stored); });
    return paths;
}

void make_deep_chain(const std::string& parent, const std::string& name, int depth, const std::string& file) {
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Just the newest folder is kept open, so the depth is not bound by the descriptor limit. With
    // depth 0 the file lands in `parent`.
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    if (fd < 0) {
        throw std::runtime_error("cannot build a deep chain");
    }
    const int out = ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (out >= 0) {
        const bool written = ::write(out, "deep", 4) == 4;
        ::close(out);
        if (!written) {
            ::close(fd);
            throw std::runtime_error("cannot write at the end of a deep chain");
        }
    }
    ::close(fd);
}

void remove_deep_tree(const std::string& path) {
    run_process({"/bin/rm", "-rf", path});
}

} // namespace sorvane::test

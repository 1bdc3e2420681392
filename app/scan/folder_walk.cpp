#include "app/scan/folder_walk.h"

#include "shared/directory_listing.h"
#include "shared/paths.h"
#include "shared/repository_rules.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Closes the descriptor however the listing ends (a huge folder may run out of memory).
struct ClosedOnExit {
    int fd;
    ~ClosedOnExit() { ::close(fd); }
};

// Whether the subfolder `name` of the folder open at `fd` is a version-control work tree.
bool is_work_tree_at(int fd, const char* name) {
    const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
        return false;
    }
    const ClosedOnExit closer{sub};
    return is_work_tree(sub);
}

// Lists one folder; 0 on success, else the errno of opening or reading it. Work trees
// are left out as a whole, their own names included: every name in one is the
// repository's data, renamed only with its tool.
int list_folder(const std::string& path, FolderListing& listing) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const ClosedOnExit closer{fd};
    DirectoryListing entries;
    const int error = entries.read(fd);
    DirectoryListing::Entry entry{};
    while (entries.next(&entry)) {
        // A link is listed as what it leads to, as a folder walk does; never entered.
        const DirectoryListing::Kind kind = DirectoryListing::kind_of(fd, entry);
        if (kind.is_directory && !kind.is_link && is_work_tree_at(fd, entry.name)) {
            continue;
        }
        (kind.is_directory ? listing.dirs : listing.files).push_back({entry.name, kind.is_link});
    }
    return error;
}

bool is_hidden_or_lock(const std::string& name) {
    return name.starts_with(".") || name.starts_with("~$");
}

bool differs_from_nfc(const std::string& name) {
    return to_nfc(name) != name;
}

} // namespace

bool is_bundle_name(const std::string& name) {
    return name.ends_with(".app");
}

void walk_top_down(const std::string& root, const FolderVisitor& visit, const ListingErrorHandler& on_error) {
    if (is_work_tree(root)) {
        return;
    }
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        FolderListing listing;
        listing.path = std::move(pending.back());
        pending.pop_back();
        if (const int error = list_folder(listing.path, listing); error != 0) {
            if (!on_error(listing.path, error)) {
                return;
            }
            continue;
        }
        if (!visit(listing)) {
            return;
        }
        // Pushed in reverse so the first subfolder is walked next.
        for (auto it = listing.dirs.rbegin(); it != listing.dirs.rend(); ++it) {
            if (!it->is_link) {
                pending.push_back(join_path(listing.path, it->name));
            }
        }
    }
}

WarmUpEnd warm_up_folder_access(const std::string& folder, std::chrono::steady_clock::duration limit) {
    const auto start = std::chrono::steady_clock::now();
    WarmUpEnd end = WarmUpEnd::Completed;
    walk_top_down(
        folder,
        [&](FolderListing& listing) {
            std::erase_if(listing.dirs,
                          [](const FolderListing::Entry& dir) { return is_bundle_name(dir.name); });
            if (std::chrono::steady_clock::now() - start > limit) {
                end = WarmUpEnd::TimeLimit;
                return false;
            }
            return true;
        },
        [&](const std::string&, int error) {
            // EPERM is how macOS reports a folder the user has not granted access to.
            if (error == EACCES || error == EPERM) {
                end = WarmUpEnd::AccessRefused;
                return false;
            }
            return true;
        });
    return end;
}

namespace {

// Calls `found` with the full path of every entry whose name is not NFC (the rule of
// find_non_nfc_entries). Returns false when `stop` ended the walk early.
bool visit_non_nfc_entries(const std::string& folder, const std::atomic<bool>* stop,
                           const std::function<void(std::string)>& found) {
    bool stopped = false;
    walk_top_down(
        folder,
        [&](FolderListing& listing) {
            if (stop != nullptr && stop->load()) {
                stopped = true;
                return false;
            }
            std::erase_if(listing.dirs,
                          [](const FolderListing::Entry& dir) { return is_bundle_name(dir.name); });
            for (const FolderListing::Entry& file : listing.files) {
                if (file.name == ".DS_Store" || file.name == "nfc_conversion_log.txt" ||
                    is_hidden_or_lock(file.name)) {
                    continue;
                }
                if (differs_from_nfc(file.name)) {
                    found(join_path(listing.path, file.name));
                }
            }
            for (const FolderListing::Entry& dir : listing.dirs) {
                if (!is_hidden_or_lock(dir.name) && differs_from_nfc(dir.name)) {
                    found(join_path(listing.path, dir.name));
                }
            }
            return true;
        },
        [](const std::string&, int) { return true; });
    return !stopped;
}

} // namespace

std::vector<std::string> find_non_nfc_entries(const std::string& folder) {
    std::vector<std::string> found;
    try {
        visit_non_nfc_entries(folder, nullptr, [&](std::string path) { found.push_back(std::move(path)); });
    } catch (const std::exception&) {
        // Out of memory in a huge tree: what was found so far is the answer.
    }
    return found;
}

std::optional<std::size_t> count_non_nfc_entries(const std::string& folder, const std::atomic<bool>& stop) {
    std::size_t count = 0;
    try {
        if (!visit_non_nfc_entries(folder, &stop, [&](const std::string&) { ++count; })) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        // Out of memory listing a huge folder: what was counted so far is the answer.
    }
    return count;
}

} // namespace sorvane

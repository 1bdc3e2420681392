/*
 * Walks a file or folder tree and sorts the names whose NFC and NFD forms differ into those
 * already in NFC and those that are not. `scan_nfd_names` checks the target and hands a folder to
 * `scan_tree`, which keeps its own stack of folders instead of recursing, so deep trees do not use
 * up the call stack. Each name to be counted goes through `Tally::add`, which updates the shared
 * result. The walk reads that same result for its progress reports and marks it when stopped
 * early.
 */
#include "app/logic/nfd_scan.h"

#include "shared/directory_listing.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Compared exactly, and only in `scan_tree`: a real folder with such a name is left out of the
// counts but still entered.
constexpr std::array<std::string_view, 3> kSkipNames = {".localized", ".DS_Store", "nfc_conversion_log.txt"};

bool is_skip_name(std::string_view name) {
    for (std::string_view skip : kSkipNames) {
        if (name == skip) {
            return true;
        }
    }
    return false;
}

// Opens a directory by a path of any length: a path beyond the platform's limit is
// opened piece by piece, each piece relative to the directory opened before it.
int open_directory(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // PATH_MAX includes the terminating null byte, so a path of exactly that size is already too
    // long.
    if (path.size() < PATH_MAX) {
        return ::open(path.c_str(), kFlags);
    }
    int fd = AT_FDCWD;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.size();
        if (end - start >= PATH_MAX) {
            // Cuts at the last slash that keeps the piece within PATH_MAX - 1 bytes. If the limit
            // were 1024, the first search would begin at index 1023, giving a piece of at most
            // 1023 bytes plus its null. A single name too long for that has no usable slash and
            // fails below.
            end = path.rfind('/', start + PATH_MAX - 1);
            if (end == std::string::npos || end <= start) {
                if (fd != AT_FDCWD) {
                    ::close(fd);
                }
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const std::string piece = path.substr(start, end - start);
        const int next = ::openat(fd, piece.c_str(), kFlags);
        // The newly opened folder no longer needs its parent, so at most two descriptors are open
        // at a time. AT_FDCWD is a marker and must not be closed.
        if (fd != AT_FDCWD) {
            ::close(fd);
        }
        if (next < 0) {
            return -1;
        }
        fd = next;
        // Steps over the slash, since openat ignores `fd` for a path that starts with one.
        start = end + 1;
    }
    return fd;
}

// Closes the descriptor however the listing ends (a huge folder may run out of memory).
struct ClosedOnExit {
    int fd;
    ~ClosedOnExit() { ::close(fd); }
};

struct ScanEntry {
    std::string name;
    bool is_directory = false; // following a link
    bool is_link = false;
};

// Every entry of the directory, in the order the file system lists them; nothing when
// it cannot be listed.
std::vector<ScanEntry> list_directory(const std::string& path) {
    std::vector<ScanEntry> entries;
    const int fd = open_directory(path);
    if (fd < 0) {
        // The caller sees an unreadable folder as an empty one, and the walk goes on.
        return entries;
    }
    const ClosedOnExit closer{fd};
    DirectoryListing listing;
    if (listing.read(fd) == 0) {
        DirectoryListing::Entry entry{};
        while (listing.next(&entry)) {
            const DirectoryListing::Kind kind = DirectoryListing::kind_of(fd, entry);
            entries.push_back({entry.name, kind.is_directory, kind.is_link});
        }
    }
    return entries;
}

class Tally {
public:
    explicit Tally(NfdScanResult& result) : result_(result) {}

    void add(std::string path, std::string name, bool is_directory) {
        ScanCandidate candidate{std::move(path), std::move(name), is_directory, ScanCategory::Normal};
        candidate.category = categorize_name(candidate.name);
        // These counts come before the Hangul test, so they include plain ASCII names; `hangul`
        // covers only the names that end up in one of the two lists.
        ++result_.total;
        if (candidate.category == ScanCategory::Hidden) {
            ++result_.hidden;
        } else if (candidate.category == ScanCategory::OfficeTemp) {
            ++result_.office_temp;
        }
        if (!has_combining(candidate.name)) {
            return;
        }
        ++result_.hangul;
        // A name equal to its own NFC form is safe. "가" stored as U+AC00 is unchanged by `to_nfc`
        // and is safe; stored as U+1100 U+1161 it becomes U+AC00, differs, and is at risk. A mixed
        // name is at risk as well.
        auto& list = to_nfc(candidate.name) == candidate.name ? result_.safe : result_.at_risk;
        list.push_back(std::move(candidate));
    }

private:
    NfdScanResult& result_;
};

void scan_tree(const std::string& root, Tally& tally, NfdScanResult& result, const ScanOptions& options) {
    std::vector<std::string> pending{root};
    std::chrono::steady_clock::time_point last_report{};
    // Needed because the clock's epoch is unspecified: a zero `last_report` alone would not
    // guarantee the first report.
    bool first = true;
    while (!pending.empty()) {
        if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
            // What was tallied so far stays in the result; this flag marks it as partial.
            result.interrupted = true;
            return;
        }
        const std::string directory = std::move(pending.back());
        pending.pop_back();
        if (options.progress) {
            const auto now = std::chrono::steady_clock::now();
            if (first || now - last_report >= options.progress_interval) {
                // Sent before the folder is listed, so the total leaves out its entries and the
                // first report carries 0.
                options.progress(result.total, directory);
                last_report = now;
                first = false;
            }
        }
        std::vector<ScanEntry> entries = list_directory(directory);
        std::vector<std::string> to_enter;
        for (auto& entry : entries) {
            if (!entry.is_directory || entry.name.ends_with(".app")) {
                continue;
            }
            std::string path = join_path(directory, entry.name);
            if (!is_skip_name(entry.name)) {
                tally.add(path, entry.name, true);
            }
            // A link to a folder is counted but not entered, which also keeps a link to a parent
            // folder from making the walk endless.
            if (!entry.is_link) {
                to_enter.push_back(std::move(path));
            }
        }
        for (auto& entry : entries) {
            if (!entry.is_directory && !is_skip_name(entry.name)) {
                tally.add(join_path(directory, entry.name), entry.name, false);
            }
        }
        // Last pushed is walked first, so the first subfolder comes next.
        for (auto it = to_enter.rbegin(); it != to_enter.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
    }
}

} // namespace

ScanCategory categorize_name(std::string_view name) {
    if (name.starts_with("~$")) {
        return ScanCategory::OfficeTemp;
    }
    if (name.starts_with(".")) {
        return ScanCategory::Hidden;
    }
    return ScanCategory::Normal;
}

bool has_combining(std::string_view name) {
    // Both sides are normalized, so the answer does not depend on the form the name is stored in;
    // `Tally::add` tests that separately.
    return to_nfc(name) != to_nfd(name);
}

std::optional<NfdScanResult> scan_nfd_names(const std::string& target_path, const ScanOptions& options) {
    struct stat status {};
    // stat follows links, so a link given as the target is scanned, unlike folder links found
    // inside the tree.
    if (::stat(target_path.c_str(), &status) != 0 || (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))) {
        return std::nullopt;
    }
    NfdScanResult result;
    result.target_path = target_path;
    Tally tally(result);
    if (S_ISDIR(status.st_mode)) {
        scan_tree(target_path, tally, result, options);
    } else {
        // The skip names are not consulted here: a file named as the target is counted whatever it
        // is called.
        tally.add(target_path, std::string(base_name(target_path)), false);
    }
    return result;
}

} // namespace sorvane

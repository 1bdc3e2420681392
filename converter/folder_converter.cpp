#include "converter/folder_converter.h"

#include "converter/conversion_log.h"
#include "converter/name_rules.h"
#include "converter/result_line_texts.h"
#include "shared/descriptor.h"
#include "shared/directory_listing.h"
#include "shared/legacy_names.h"
#include "shared/repository_rules.h"
#include "shared/system_error.h"
#include "shared/unicode_names.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace sorvane::converter {
namespace {

// Directories deeper than this below the current one give up their descriptors, so a
// tree of any depth needs a bounded number of them; a directory is opened again
// (through "..") when the walk returns to it.
constexpr size_t kOpenDirectoryWindow = 64;

DirectoryIdentity identity_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool has_identity(int fd, const DirectoryIdentity& expected) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && identity_of(st) == expected;
}

// The entry's own type, not following a link. An entry that vanished counts as a
// file: its rename then reports what happened.
unsigned char type_at(int directory_fd, const char* name) {
    struct stat st {};
    if (::fstatat(directory_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return DT_REG;
    }
    if (S_ISLNK(st.st_mode)) {
        return DT_LNK;
    }
    return S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
}

// One directory on the walk's stack. Slots are reused as the walk goes up and down,
// so their buffers are allocated once per depth rather than once per directory.
struct Frame {
    Descriptor fd; // closed while the directory is far above the current one
    DirectoryIdentity identity;
    DirectoryListing listing;
    size_t path_length = 0; // length of the walk's path text for this directory
    std::string name;       // its name on disk in the parent, after any rename
    // A dry run's renames in this directory: the names it would have made.
    std::unordered_set<std::string> made;
};

// One run over a tree with an explicit stack, so no tree is too deep for it. Every
// file-system call is relative to an open directory, so paths beyond the platform's
// limit work too; the path text is kept only for error messages.
class TreeWalk {
public:
    TreeWalk(RunResult& result, VisitedDirectories& visited, const ConversionOptions& options)
        : result_(result), visited_(visited), options_(options) {}

    void run(const std::string& directory) {
        struct stat st {};
        if (::stat(directory.c_str(), &st) != 0) {
            return; // the identity cannot be read: left out silently
        }
        if (!visited_.insert(identity_of(st)).second) {
            return;
        }
        top_path_ = directory;
        path_ = directory;
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            report_listing_failure(error, path_);
            return;
        }
        Descriptor descriptor(fd);
        if (::fstat(fd, &st) != 0) {
            return;
        }
        if (is_work_tree(fd)) {
            skip_repository(path_);
            return;
        }
        push(std::move(descriptor), identity_of(st), {}, {});
        DirectoryListing::Entry entry{};
        while (depth_ > 0) {
            if (options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed)) {
                result_.interrupted = true;
                report_progress(true);
                return;
            }
            if (top().listing.next(&entry)) {
                ++examined_;
                handle(entry);
                report_progress(false);
            } else {
                pop();
            }
        }
        report_progress(true);
    }

private:
    // The clock is read only every few entries: a report costs nothing on the way.
    void report_progress(bool final) {
        constexpr std::size_t kEntriesBetweenClockReads = 64;
        if (!options_.progress || (!final && examined_ != 1 && examined_ % kEntriesBetweenClockReads != 0 &&
                                   options_.progress_interval.count() != 0)) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!final && examined_ != 1 && now - last_report_ < options_.progress_interval) {
            return;
        }
        last_report_ = now;
        options_.progress(ConversionProgress{examined_, result_.converted_files.size(),
                                             result_.failed_files.size(), path_});
    }

    Frame& top() { return stack_[depth_ - 1]; }

    void handle(const DirectoryListing::Entry& entry) {
        // The listing's buffer stays put when the stack grows, so the name stays valid.
        const std::string_view name(entry.name);
        if (is_system_file(name)) {
            return;
        }
        const unsigned char type =
            entry.type == DT_UNKNOWN ? type_at(top().fd.get(), entry.name) : entry.type;
        if (type == DT_LNK) {
            return;
        }
        if (type == DT_DIR) {
            handle_directory(entry.name, name);
        } else {
            handle_file(entry.name, name);
        }
    }

    // The name an entry is renamed to, or nothing when it keeps its name. A legacy
    // (CP949) name is renamed only when the caller asked for it, and counted otherwise.
    std::optional<std::string> new_name(std::string_view name) {
        if (needs_nfc_conversion(name)) {
            return to_nfc(name);
        }
        if (is_valid_utf8(name)) {
            return std::nullopt;
        }
        std::optional<std::string> legacy = legacy_cp949_name(name);
        if (legacy && !options_.from_cp949) {
            ++result_.legacy_names_seen;
            return std::nullopt;
        }
        return legacy;
    }

    void handle_file(const char* name, std::string_view name_view) {
        const std::optional<std::string> target = new_name(name_view);
        if (!target) {
            return;
        }
        const std::string& nfc = *target;
        int error = 0;
        const RenameOutcome outcome = rename(name, nfc, &error);
        std::string error_text;
        switch (outcome) {
        case RenameOutcome::Renamed:
            result_.converted_files.push_back(file_converted_line(name_view, nfc));
            break;
        case RenameOutcome::TargetExists:
            result_.failed_files.push_back(file_collision_line(name_view, nfc));
            break;
        case RenameOutcome::Failed:
            error_text = rename_error(error, name_view, nfc);
            result_.failed_files.push_back(file_error_line(name_view, error_text));
            break;
        }
        tell_rename(outcome, false, name_view, nfc, error_text);
    }

    void handle_directory(const char* name, std::string_view name_view) {
        if (is_application_bundle_name(name_view)) {
            return;
        }
        // Opened before anything is decided: a work tree keeps even its own name, and
        // the walk goes on through this descriptor whatever the rename does to the name.
        int open_error = 0;
        Descriptor child = open_child(name, &open_error);
        if (child && is_work_tree(child.get())) {
            skip_repository(child_path(name_view));
            return;
        }
        const std::optional<std::string> target = new_name(name_view);
        if (!target) {
            enter(std::move(child), open_error, name_view, name_view);
            return;
        }
        const std::string& nfc = *target;
        int error = 0;
        const RenameOutcome outcome = rename(name, nfc, &error);
        std::string error_text;
        switch (outcome) {
        case RenameOutcome::Renamed:
            result_.converted_files.push_back(directory_converted_line(name_view, nfc));
            break;
        case RenameOutcome::TargetExists:
            result_.failed_files.push_back(directory_collision_line(name_view, nfc));
            break;
        case RenameOutcome::Failed:
            error_text = rename_error(error, name_view, nfc);
            result_.failed_files.push_back(directory_error_line(name_view, error_text));
            break;
        }
        tell_rename(outcome, true, name_view, nfc, error_text);
        switch (outcome) {
        case RenameOutcome::Renamed:
            // A dry run finds the folder on disk under its old name still.
            enter(std::move(child), open_error, options_.dry_run ? name_view : std::string_view(nfc), nfc);
            break;
        case RenameOutcome::TargetExists:
            break; // its subtree is not entered
        case RenameOutcome::Failed:
            enter(std::move(child), open_error, name_view, name_view); // under its old name
            break;
        }
    }

    // The one place a rename happens, or in a dry run is foreseen. A dry run also counts
    // the names it would have made here: a later entry of this folder that would take
    // one of them clashes as it would in the real run. (The names it would free need no
    // such care: a rename's source never has the NFC spelling that a target has.)
    RenameOutcome rename(const char* name, const std::string& new_name, int* error) {
        if (!options_.dry_run) {
            return rename_entry_no_replace_at(top().fd.get(), name, new_name.c_str(), error);
        }
        if (top().made.contains(new_name)) {
            return RenameOutcome::TargetExists;
        }
        const RenameOutcome outcome = foresee_rename_at(top().fd.get(), name, new_name.c_str(), error);
        if (outcome == RenameOutcome::Renamed) {
            top().made.insert(new_name);
        }
        return outcome;
    }

    void tell_rename(RenameOutcome outcome, bool directory, std::string_view name, std::string_view new_name,
                     std::string_view error) {
        if (!options_.on_event) {
            return;
        }
        static constexpr ConversionEvent::Kind kKinds[] = {ConversionEvent::Kind::Renamed,
                                                           ConversionEvent::Kind::TargetExists,
                                                           ConversionEvent::Kind::Failed};
        const std::string path = child_path(name);
        const std::string new_path = child_path(new_name);
        options_.on_event({kKinds[static_cast<int>(outcome)], directory, path, new_path, error});
    }

    void skip_repository(const std::string& path) {
        ++result_.repositories_skipped;
        if (options_.on_event) {
            options_.on_event({ConversionEvent::Kind::RepositorySkipped, true, path, {}, {}});
        }
    }

    // `disk_name` is the folder's name on disk, `shown_name` the one its path shows.
    void enter(Descriptor child, int open_error, std::string_view disk_name, std::string_view shown_name) {
        if (!child) {
            // Gone, or replaced by a link since the listing: nothing to enter.
            if (open_error != ENOENT && open_error != ELOOP) {
                report_listing_failure(open_error, child_path(shown_name));
            }
            return;
        }
        struct stat st {};
        if (::fstat(child.get(), &st) != 0) {
            return;
        }
        if (!visited_.insert(identity_of(st)).second) {
            return;
        }
        push(std::move(child), identity_of(st), disk_name, shown_name);
    }

    Descriptor open_child(const char* name, int* error) {
        const auto open = [&] {
            return ::openat(top().fd.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        };
        int fd = open();
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            release_descriptors();
            fd = open();
        }
        *error = fd < 0 ? errno : 0;
        return Descriptor(fd);
    }

    void push(Descriptor fd, DirectoryIdentity identity, std::string_view name, std::string_view shown_name) {
        if (depth_ == stack_.size()) {
            stack_.emplace_back();
        }
        Frame& frame = stack_[depth_];
        if (const int error = frame.listing.read(fd.get()); error != 0) {
            report_listing_failure(error, depth_ == 0 ? path_ : child_path(shown_name));
            return;
        }
        if (depth_ > 0) {
            if (path_.back() != '/') {
                path_ += '/';
            }
            path_ += shown_name;
        }
        if (depth_ >= kOpenDirectoryWindow) {
            stack_[depth_ - kOpenDirectoryWindow].fd.reset();
        }
        frame.fd = std::move(fd);
        frame.identity = identity;
        frame.path_length = path_.size();
        frame.name.assign(name);
        frame.made.clear();
        ++depth_;
    }

    void pop() {
        const Descriptor child = std::move(top().fd);
        --depth_;
        if (depth_ == 0) {
            return;
        }
        path_.resize(top().path_length);
        if (!top().fd && !top().listing.finished()) {
            reopen_top(child.get());
        }
    }

    // Opens the directory on top of the stack again, first through the child's "..",
    // else by name from the nearest ancestor still open. A directory whose identity
    // changed meanwhile (it was moved or replaced) is not reached again: the rest of
    // it is left alone.
    void reopen_top(int child_fd) {
        const size_t last = depth_ - 1;
        if (child_fd >= 0) {
            Descriptor parent(::openat(child_fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (parent && has_identity(parent.get(), stack_[last].identity)) {
                stack_[last].fd = std::move(parent);
                return;
            }
        }
        size_t first = last;
        while (first > 0 && !stack_[first - 1].fd) {
            --first;
        }
        Descriptor opened;
        if (first == 0) {
            opened.reset(::open(top_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!opened || !has_identity(opened.get(), stack_[0].identity)) {
                abandon_from(0);
                return;
            }
            ++first;
        }
        for (size_t k = first; k <= last; ++k) {
            const int base = opened ? opened.get() : stack_[k - 1].fd.get();
            Descriptor next(
                ::openat(base, stack_[k].name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next || !has_identity(next.get(), stack_[k].identity)) {
                abandon_from(k);
                return;
            }
            opened = std::move(next);
        }
        stack_[last].fd = std::move(opened);
    }

    void abandon_from(size_t index) {
        for (size_t k = index; k < depth_; ++k) {
            stack_[k].listing.skip_rest();
        }
    }

    // The process ran out of descriptors: give back all but the current directory's.
    void release_descriptors() {
        for (size_t k = 0; k + 1 < depth_; ++k) {
            stack_[k].fd.reset();
        }
    }

    std::string child_path(std::string_view name) const {
        std::string path = path_;
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path += name;
        return path;
    }

    std::string rename_error(int error, std::string_view name, std::string_view nfc) const {
        return errno_message(error, child_path(name), child_path(nfc));
    }

    // Logged, but in a dry run, which writes no log: there the caller hears of it alone.
    void report_listing_failure(int error, const std::string& path) {
        ++result_.listing_failures;
        const std::string reason = errno_message(error, path);
        if (options_.on_event) {
            options_.on_event({ConversionEvent::Kind::ListingFailed, true, path, {}, reason});
        }
        if (!options_.dry_run) {
            write_log("디렉토리 처리 중 오류 발생: " + reason);
        }
    }

    RunResult& result_;
    VisitedDirectories& visited_;
    const ConversionOptions& options_;
    std::size_t examined_ = 0;
    std::chrono::steady_clock::time_point last_report_{};
    std::string top_path_;
    std::string path_; // the current directory's path text
    std::vector<Frame> stack_;
    size_t depth_ = 0; // frames in use
};

} // namespace

void convert_to_nfc(const std::string& directory, RunResult& result, VisitedDirectories& visited,
                    const ConversionOptions& options) {
    TreeWalk(result, visited, options).run(directory);
}

RunResult convert_to_nfc(const std::string& directory, const ConversionOptions& options) {
    RunResult result;
    VisitedDirectories visited;
    convert_to_nfc(directory, result, visited, options);
    return result;
}

} // namespace sorvane::converter

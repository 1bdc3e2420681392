/*
 * Keeps per-path state in two maps and a set, behind one mutex that every public method takes for
 * itself. The containers are sorted, so all keys below a folder form one contiguous run, which a
 * rename moves and the clean-up after a pass trims by prefix.
 */
#include "helper/entry_memory.h"

#include "helper/free_memory.h"

#include <type_traits>

namespace sorvane {
namespace {

// Keys of a sorted set or map below `prefix` that `met` does not hold are erased.
template <typename Sorted>
size_t erase_not_met(Sorted& sorted, const std::string& prefix, const std::unordered_set<std::string>& met) {
    size_t erased = 0;
    for (auto it = sorted.lower_bound(prefix); it != sorted.end();) {
        const std::string* key;
        // A set's element is the key itself, a map's is a pair; choosing at compile time lets one
        // loop serve both.
        if constexpr (std::is_same_v<typename Sorted::key_type, typename Sorted::value_type>) {
            key = &*it;
        } else {
            key = &it->first;
        }
        // Keys sharing the prefix lie side by side, so the first one without it ends the scan.
        if (!key->starts_with(prefix)) {
            break;
        }
        if (met.contains(*key)) {
            ++it;
        } else {
            it = sorted.erase(it);
            ++erased;
        }
    }
    return erased;
}

// Entries kept under a path follow a folder renamed to `new_path`.
template <typename Map> void move_below(Map& map, const std::string& path, const std::string& new_path) {
    // What was kept for the renamed entry itself is dropped; only keys below it move. The slash in
    // the prefix spares siblings: renaming /w/a moves /w/a/x but not /w/ab.
    map.erase(path);
    const std::string old_prefix = path + "/";
    auto it = map.lower_bound(old_prefix);
    while (it != map.end() && it->first.starts_with(old_prefix)) {
        // From /w/a to /w/b, the key /w/a/x keeps its tail /x and becomes /w/b/x. Inserting into a
        // std::map leaves `it` valid.
        map[new_path + it->first.substr(path.size())] = std::move(it->second);
        it = map.erase(it);
    }
}

} // namespace

std::optional<int64_t> EntryMemory::exchange_size(const std::string& path, int64_t size) {
    std::optional<int64_t> previous;
    std::lock_guard guard(lock_);
    auto found = last_sizes_.find(path);
    if (found != last_sizes_.end()) {
        previous = found->second;
    }
    last_sizes_[path] = size;
    return previous;
}

bool EntryMemory::note_attempt(const std::string& path, AttemptNote note) {
    std::lock_guard guard(lock_);
    auto [found, inserted] = attempt_notes_.try_emplace(path, note);
    if (inserted) {
        return true;
    }
    if (found->second == note) {
        return false;
    }
    found->second = std::move(note);
    return true;
}

void EntryMemory::follow_rename(const std::string& path, const std::string& new_path) {
    std::lock_guard guard(lock_);
    move_below(last_sizes_, path, new_path);
    move_below(attempt_notes_, path, new_path);
}

bool EntryMemory::take_report(const std::string& path, bool is_new, bool still_writing) {
    std::lock_guard guard(lock_);
    // The erase must stand first: after a true is_new, `||` would skip it and leave an old wait in
    // place.
    const bool report = awaiting_report_.erase(path) > 0 || is_new;
    if (still_writing && report) {
        awaiting_report_.insert(path);
    }
    return report;
}

bool EntryMemory::keeps_state_for(const std::string& path) {
    std::lock_guard guard(lock_);
    return last_sizes_.contains(path) || attempt_notes_.contains(path) || awaiting_report_.contains(path);
}

void EntryMemory::forget_not_met(const std::string& folder_path, const std::unordered_set<std::string>& met) {
    // Many entries forgotten at once (a large copy removed before it settled): the
    // memory they and the poll that met them took goes back to the system.
    constexpr size_t kManyForgotten = 1024;
    const std::string prefix = folder_path.ends_with('/') ? folder_path : folder_path + "/";
    size_t forgotten = 0;
    {
        // This scope releases the lock before memory is given back, so other threads need not wait
        // for that.
        std::lock_guard guard(lock_);
        forgotten += erase_not_met(last_sizes_, prefix, met);
        forgotten += erase_not_met(attempt_notes_, prefix, met);
        forgotten += erase_not_met(awaiting_report_, prefix, met);
    }
    if (forgotten >= kManyForgotten) {
        give_back_free_memory();
    }
}

} // namespace sorvane

// Watch numbers and what holds them, in one sorted array: a tree of 100,000 watched
// directories keeps 16 bytes per watch instead of a hash map's node, bucket and list.
// A watch may have several holders. Lookups take O(log n); the kernel hands out rising
// numbers, so a new watch is appended; a removed pair is only blanked and the array is
// compacted once half of it is blank, so removing many watches costs O(1) each on
// average.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sorvane {

// `Holder` is a pointer type; null marks a blank slot.
template <typename Holder> class WatchTable {
public:
    // Adds (watch, holder); true when the pair is new.
    bool add(int watch, Holder holder) {
        auto [first, last] = range(watch);
        auto blank = slots_.end();
        for (auto it = first; it != last; ++it) {
            if (it->second == holder) {
                return false;
            }
            if (it->second == nullptr) {
                blank = it;
            }
        }
        if (blank != slots_.end()) {
            blank->second = holder;
            --blank_count_;
        } else {
            slots_.insert(last, {watch, holder});
        }
        ++live_count_;
        return true;
    }

    // Removes (watch, holder); true when it was there.
    bool remove(int watch, Holder holder) {
        auto [first, last] = range(watch);
        for (auto it = first; it != last; ++it) {
            if (it->second == holder) {
                blank_out(*it);
                return true;
            }
        }
        return false;
    }

    // Removes every holder of the watch.
    void remove_all(int watch) {
        auto [first, last] = range(watch);
        for (auto it = first; it != last; ++it) {
            if (it->second != nullptr) {
                blank_out_in_place(*it);
            }
        }
        compact_if_sparse(); // after the loop: it moves the slots
    }

    // The watch's first holder, or null.
    Holder find(int watch) const {
        auto [first, last] = range(watch);
        for (auto it = first; it != last; ++it) {
            if (it->second != nullptr) {
                return it->second;
            }
        }
        return nullptr;
    }

    bool holds(int watch, Holder holder) const {
        auto [first, last] = range(watch);
        return std::any_of(first, last, [holder](const Slot& slot) { return slot.second == holder; });
    }

    // `visit(holder)` for each holder of the watch; it may not change the table.
    template <typename Visit> void for_each_holder(int watch, Visit visit) const {
        auto [first, last] = range(watch);
        for (auto it = first; it != last; ++it) {
            if (it->second != nullptr) {
                visit(it->second);
            }
        }
    }

    // Removes every pair of `holder`; `ended(watch)` runs for each watch left with no
    // holder.
    template <typename Ended> void remove_holder(Holder holder, Ended ended) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->second != holder) {
                continue;
            }
            blank_out_in_place(*it);
            if (find(it->first) == nullptr) {
                ended(it->first);
            }
        }
        compact_if_sparse();
    }

    size_t size() const { return live_count_; }
    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        live_count_ = blank_count_ = 0;
    }

private:
    using Slot = std::pair<int, Holder>;
    using Range = std::pair<typename std::vector<Slot>::iterator, typename std::vector<Slot>::iterator>;
    using ConstRange =
        std::pair<typename std::vector<Slot>::const_iterator, typename std::vector<Slot>::const_iterator>;

    Range range(int watch) { return range_in(slots_, watch); }
    ConstRange range(int watch) const { return range_in(slots_, watch); }

    // The slots of `watch`: the array is sorted by watch.
    template <typename Slots> static auto range_in(Slots& slots, int watch) {
        auto first = std::lower_bound(slots.begin(), slots.end(), watch,
                                      [](const Slot& slot, int key) { return slot.first < key; });
        auto last = first;
        while (last != slots.end() && last->first == watch) {
            ++last;
        }
        return std::pair{first, last};
    }

    void blank_out_in_place(Slot& slot) {
        slot.second = nullptr;
        --live_count_;
        ++blank_count_;
    }
    void blank_out(Slot& slot) {
        blank_out_in_place(slot);
        compact_if_sparse();
    }
    void compact_if_sparse() {
        if (blank_count_ < 64 || blank_count_ < live_count_) {
            return;
        }
        std::erase_if(slots_, [](const Slot& slot) { return slot.second == nullptr; });
        slots_.shrink_to_fit();
        blank_count_ = 0;
    }

    std::vector<Slot> slots_; // sorted by watch
    size_t live_count_ = 0;
    size_t blank_count_ = 0;
};

} // namespace sorvane

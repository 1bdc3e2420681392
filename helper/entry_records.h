// The recorded entries of one directory of the helper's tree and their names, held
// apart from the directory's node and only when there are any: in a watched tree most
// directories record nothing, and an empty directory costs one pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct TreeEntry {
    double mtime = 0; // seconds since the epoch (of the target, for a symbolic link)
    uint32_t name_offset = 0;
    uint16_t name_length = 0;
    bool is_nfd = false;
    // The look at which the entry was last found new or changed (NFD entries only):
    // new to a poll exactly when this is that poll's number.
    uint32_t changed_at = 0;
};

class EntryRecords {
public:
    size_t size() const { return held_ ? held_->records.size() : 0; }
    bool empty() const { return size() == 0; }
    TreeEntry& operator[](size_t index) { return held_->records[index]; }
    const TreeEntry& operator[](size_t index) const { return held_->records[index]; }
    TreeEntry* begin() { return held_ ? held_->records.data() : nullptr; }
    TreeEntry* end() { return held_ ? held_->records.data() + held_->records.size() : nullptr; }
    const TreeEntry* begin() const { return held_ ? held_->records.data() : nullptr; }
    const TreeEntry* end() const { return held_ ? held_->records.data() + held_->records.size() : nullptr; }

    std::string_view name(const TreeEntry& entry) const {
        return std::string_view(held_->names).substr(entry.name_offset, entry.name_length);
    }

    // Appends a record named `name` (its name fields are set here); its index.
    size_t add(TreeEntry entry, std::string_view name) {
        if (!held_) {
            held_ = std::make_unique<Held>();
        }
        entry.name_offset = static_cast<uint32_t>(held_->names.size());
        entry.name_length = static_cast<uint16_t>(name.size());
        held_->names.append(name);
        held_->records.push_back(entry);
        return held_->records.size() - 1;
    }

    // The record at `index` is named `name` from now on.
    void rename(size_t index, std::string_view name) {
        TreeEntry& entry = held_->records[index];
        if (name.size() <= entry.name_length) {
            // In the old name's place (an NFC name is rarely longer): the names of a
            // directory whose entries are all renamed do not grow.
            held_->names.replace(entry.name_offset, name.size(), name);
        } else {
            entry.name_offset = static_cast<uint32_t>(held_->names.size());
            held_->names.append(name);
        }
        entry.name_length = static_cast<uint16_t>(name.size());
    }

    // Gives back the room beyond what the records hold.
    void shrink_to_fit() {
        if (held_) {
            held_->names.shrink_to_fit();
            held_->records.shrink_to_fit();
        }
    }
    void clear() { held_.reset(); }

private:
    struct Held {
        std::string names; // back to back
        std::vector<TreeEntry> records;
    };
    std::unique_ptr<Held> held_;
};

} // namespace sorvane

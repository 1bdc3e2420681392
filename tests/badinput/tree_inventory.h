// What a folder tree holds, for the check that a program lost nothing: each entry with
// its kind and its content (files) or target (links), keyed by its path below the root
// with every name in NFC. Two inventories are equal exactly when every entry still
// exists once, under its old name or its NFC name, unchanged. The walk goes through
// open directories, so trees beyond the platform's path limit are read completely.
#pragma once

#include <compare>
#include <set>
#include <string>
#include <vector>

namespace sorvane::test {

struct InventoryEntry {
    std::string key;     // path below the root, names in NFC
    char kind = '?';     // 'f' file, 'd' folder, 'l' link, 'o' anything else
    std::string content; // a file's bytes, a link's target
    auto operator<=>(const InventoryEntry&) const = default;
};

using Inventory = std::multiset<InventoryEntry>;

// Must run with the rights to read everything below `root`.
Inventory take_inventory(const std::string& root);

// Human-readable lines for entries that are only in one of the two (empty: the same).
std::vector<std::string> inventory_differences(const Inventory& before, const Inventory& after);

// Entry names exactly as stored, below `root` (walked like take_inventory); a path of
// any length. Used to see which spelling an entry has now.
std::set<std::string> stored_paths(const std::string& root);

// A chain of `depth` folders all called `name` below `parent`, with `file` created in
// the deepest one; built relative to open folders, so its paths may exceed the limit.
void make_deep_chain(const std::string& parent, const std::string& name, int depth, const std::string& file);

// Removes a tree of any depth (GNU rm walks relative to open folders).
void remove_deep_tree(const std::string& path);

} // namespace sorvane::test

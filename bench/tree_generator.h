// A deterministic synthetic folder tree for the benchmarks: the mix of names a
// Korean user's folders hold (decomposed and composed Hangul, ASCII), with the odd
// entries a walk must cope with (hidden and "~$" names, an application bundle,
// symbolic links, NFD names whose NFC twin exists).
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::bench {

struct TreeSummary {
    int entries = 0; // every entry created below the root
    int folders = 0;
    int files = 0;
    int links = 0; // symbolic links, to files, folders and nowhere
    int nfd_names = 0;
    int nfc_names = 0;
    int ascii_names = 0;
    int hidden = 0;       // names starting with "."
    int office_locks = 0; // names starting with "~$"
    int bundles = 0;      // folders ending in ".app" (their contents count as entries)
    int clashes = 0;      // NFD names whose NFC twin lies in the same folder
    int max_depth = 0;    // 1 = directly in the root
    std::int64_t bytes = 0;
};

// Creates about `entries` entries (exactly, unless fewer than the fixed extras need)
// below `root`, which must exist and should be empty. The same seed always gives the
// same tree. Throws std::runtime_error when something cannot be created.
TreeSummary generate_tree(const std::string& root, int entries, std::uint32_t seed = 1);

// One line for people: counts and shares of the tree.
std::string describe(const TreeSummary& summary);

} // namespace sorvane::bench

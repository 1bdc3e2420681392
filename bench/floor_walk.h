// The floor for a snapshot: the least a walk in plain C-style code can do to produce
// the helper's records. It lists every directory once, stats every recorded entry once
// (following links, relative to the open directory), applies the same filters and keeps
// the same records (path, modification time, Hangul NFD flag), in its own order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::bench {

struct FloorRecords {
    struct Record {
        std::uint64_t offset;
        std::uint32_t length;
        double mtime;
        bool is_nfd;
    };
    std::string paths; // all paths, back to back
    std::vector<Record> records;

    std::string_view path(const Record& r) const {
        return std::string_view(paths).substr(r.offset, r.length);
    }
};

FloorRecords floor_walk(const std::string& root);

} // namespace sorvane::bench

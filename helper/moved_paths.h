// Where entries can be reached after a folder above them was renamed earlier in the
// same pass: a snapshot lists them under their old paths, which no longer resolve on a
// file system that tells NFD and NFC names apart.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace sorvane {

class MovedPaths {
public:
    // The path under which the entry recorded at `original` is found now.
    std::string current(std::string_view original) const;
    // Notes that the entry recorded at `original` is now at `now`.
    void note(std::string_view original, const std::string& now);

private:
    std::unordered_map<std::string, std::string> moved_;
};

} // namespace sorvane

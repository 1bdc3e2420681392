// The manual conversion event block of the central log, as pieces for one vectored
// write or as one text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The block written after a manual conversion (starts and ends with an empty line):
// time, target folder, the counts, then the lists that are not empty. A run stopped
// before its end (Ctrl-C, a cancel) says so in one more line after the counts,
// "상태: 중단됨"; its counts and lists are what was done until then. A run that left
// version-control work trees alone says how many in a line after the counts,
// "건너뜀: 저장소 N개". Made as pieces for one vectored write: the item lists come
// already joined with ", " and are used in place, so a block of a hundred thousand
// items is never copied (only when log_safe_text has to change them). The joined
// texts must outlive the block.
class EventBlock {
public:
    EventBlock(size_t converted_count, std::string_view converted_joined, size_t failed_count,
               std::string_view failed_joined, std::string_view target_path, std::string_view timestamp,
               bool interrupted = false, size_t repositories_skipped = 0);
    EventBlock(const EventBlock&) = delete;
    EventBlock& operator=(const EventBlock&) = delete;

    const std::vector<std::string_view>& pieces() const { return pieces_; }
    std::string text() const;

private:
    std::string head_;
    std::string converted_escaped_;
    std::string failed_escaped_;
    std::string end_;
    std::vector<std::string_view> pieces_;
};

} // namespace sorvane

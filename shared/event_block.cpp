/*
 * Lays out the block as a list of views over text held elsewhere: the head and end strings built
 * here, and the joined lists passed in or their escaped copies. The constructor fills the list in
 * output order, and text() joins it into one string.
 */
#include "shared/event_block.h"

#include "shared/log_format.h"

namespace sorvane {
EventBlock::EventBlock(size_t converted_count, std::string_view converted_joined, size_t failed_count,
                       std::string_view failed_joined, std::string_view target_path,
                       std::string_view timestamp, bool interrupted, size_t repositories_skipped) {
    head_ = "\n";
    head_ += kEventBlockTitle;
    head_ += "\n";
    head_ += "시간: ";
    head_ += timestamp;
    head_ += "\n대상 폴더: ";
    head_ += log_safe_text(target_path);
    head_ += "\n성공: " + std::to_string(converted_count) + "개\n";
    head_ += "실패: " + std::to_string(failed_count) + "개\n";
    if (repositories_skipped != 0) {
        head_ += "건너뜀: 저장소 " + std::to_string(repositories_skipped) + "개\n";
    }
    if (interrupted) {
        head_ += "상태: 중단됨\n";
    }
    // The view is taken only once head_ is complete, since a later append could reallocate the
    // string and leave the view dangling.
    pieces_.push_back(head_);
    if (converted_count > 0) {
        pieces_.insert(pieces_.end(),
                       {"변환된 파일: ", log_safe_view(converted_joined, converted_escaped_), "\n"});
    }
    if (failed_count > 0) {
        pieces_.insert(pieces_.end(), {"실패한 파일: ", log_safe_view(failed_joined, failed_escaped_), "\n"});
    }
    end_ = std::string(kEventBlockEnd) + "\n\n";
    pieces_.push_back(end_);
}

std::string EventBlock::text() const {
    // The sizes are summed first so that the string is allocated once.
    size_t size = 0;
    for (std::string_view piece : pieces_) {
        size += piece.size();
    }
    std::string out;
    out.reserve(size);
    for (std::string_view piece : pieces_) {
        out += piece;
    }
    return out;
}

} // namespace sorvane

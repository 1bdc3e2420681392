/*
 * Joins the failed lines with newlines between them and none at the end, so callers get text
 * without a trailing blank line.
 */
#include "app/conversion/failed_items.h"

#include <algorithm>

namespace sorvane {

std::string format_failed_items(const std::vector<std::string>& failed_files, std::size_t max_items) {
    std::string text;
    const std::size_t shown = std::min(max_items, failed_files.size());
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += "• " + failed_files[i];
    }
    // With 12 lines and a limit of 10 the tail reads "...외 2개"; a limit of 0 gives the tail alone,
    // without a newline before it.
    if (failed_files.size() > shown) {
        if (!text.empty()) {
            text += '\n';
        }
        text += "...외 " + std::to_string(failed_files.size() - shown) + "개";
    }
    return text;
}

} // namespace sorvane

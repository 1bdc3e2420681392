/*
 * Measures bracket depth in one pass without recursion, tracking quotes and escapes so that
 * brackets inside strings do not count.
 */
#include "shared/json_limits.h"

namespace sorvane {

bool json_nesting_exceeds(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[" passes and a third "[" returns true at once.
            if (++depth > limit) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is ignored, or the unsigned depth would wrap.
            --depth;
        }
    }
    return false;
}

} // namespace sorvane

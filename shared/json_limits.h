// Limits for JSON read from outside (the configuration file, the update feed): how
// deep a text may nest before it is refused without being parsed.
#pragma once

#include <cstddef>
#include <string_view>

namespace sorvane {

// Far deeper than any configuration or feed needs. Parsing, copying and writing a
// value recurse once per level, so a text of nested brackets would otherwise exhaust
// the stack (a secondary thread's especially) long before it was found invalid.
inline constexpr size_t kMaxJsonNesting = 512;

// True when brackets outside strings nest deeper than `limit`.
bool json_nesting_exceeds(std::string_view text, size_t limit = kMaxJsonNesting);

} // namespace sorvane

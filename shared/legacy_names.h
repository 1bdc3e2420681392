// Names written by Korean Windows in its own code page: a zip made by Windows' compressor
// stores them as CP949 bytes, and Linux's extractors leave them so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The name's UTF-8 NFC form when it is a legacy name: not valid UTF-8, decodable as
// CP949 (Unified Hangul Code, which covers EUC-KR) throughout, with at least one Hangul
// syllable in it. Anything else, valid UTF-8 included, gives nothing: a guess at another
// encoding is never made.
std::optional<std::string> legacy_cp949_name(std::string_view bytes);

} // namespace sorvane

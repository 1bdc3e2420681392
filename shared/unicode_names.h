// Unicode tests and conversions for file names. Names are raw bytes as the file
// system returns them; anything that is not valid UTF-8 is never converted.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

bool is_valid_utf8(std::string_view text);

// NFC / NFD forms as macOS's file system makes them: U+2000-U+2FFF, U+F900-U+FAFF
// and U+2F800-U+2FAFF are left as they are (so a Hanja pronunciation variant stays
// itself). Every program normalises through these. Invalid UTF-8 is returned
// unchanged, so a name that cannot be decoded is never rewritten.
std::string to_nfc(std::string_view name);
std::string to_nfd(std::string_view name);

bool is_nfc(std::string_view name);
bool is_nfd(std::string_view name);

// True when the name holds at least one character from the Hangul blocks
// (syllables, jamo, compatibility jamo, jamo extended A and B, halfwidth jamo).
bool contains_hangul(std::string_view name);

// The helper's test: a Hangul name that is entirely in NFD and whose NFC form
// differs. Mixed or partly composed names do not count.
bool is_hangul_nfd(std::string_view name);

} // namespace sorvane

namespace sorvane {

// The text with every byte that is not part of valid UTF-8 written as "\xNN", so that
// names the file system hands out as raw bytes never make a text file undecodable.
std::string printable_utf8(std::string_view text);

// Every byte of the text as two lower-case hexadecimal digits: the exact bytes of a name
// beside its readable form, where a format holds only UTF-8 (JSON).
std::string hex_bytes(std::string_view text);

} // namespace sorvane

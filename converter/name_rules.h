// The converter's own rules for entry names: which names it leaves alone and which
// need a new spelling. They differ on purpose from the background helper's rules.
#pragma once

#include <string_view>

namespace sorvane {

// Names the converter neither renames nor, for a directory, enters: hidden names,
// Python sources and byte code, and office lock files ("~$...").
bool is_system_file(std::string_view name);

// The converter's test: the name's NFC form differs from the name. Unlike the
// helper's Hangul test, any decomposed character counts. A name that is not valid
// UTF-8 never needs conversion.
bool needs_nfc_conversion(std::string_view name);

// A directory with this name is an application bundle and is left alone
// (compared case-sensitively).
bool is_application_bundle_name(std::string_view name);

} // namespace sorvane

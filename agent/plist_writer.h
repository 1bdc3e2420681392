// Renders a property list as Apple's XML plist 1.0 text: XML declaration, document
// type, every dictionary's keys in ascending order, text escaped for XML.
#pragma once

#include "shared/config_record.h"

#include <optional>
#include <string>

namespace sorvane {

// The value may hold objects (dictionaries), arrays, strings, booleans and integers.
// Nothing, with the reason in `error`, for anything else and for text that XML cannot
// carry (invalid UTF-8, control characters other than tab and line feed).
std::optional<std::string> render_plist_xml(const Json& value, std::string* error);

} // namespace sorvane

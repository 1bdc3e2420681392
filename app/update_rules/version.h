// Reading and comparing dotted version texts such as "1.0.2".
#pragma once

#include "shared/build_settings.h"

#include <string_view>
#include <vector>

namespace sorvane {

// The integers between the dots; white space around a part and a leading sign are
// accepted. A version with any part that is not an integer (an empty part included)
// reads as 0, 0, 0.
std::vector<long long> version_tuple(std::string_view version = build::kVersion);

// True when the candidate's integers are greater, compared from the left; when one
// sequence is the beginning of the other, the longer one is greater.
bool is_newer_version(std::string_view candidate, std::string_view current = build::kVersion);

} // namespace sorvane

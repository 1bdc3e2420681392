// The result lines of a manual conversion: one line per converted or failed entry,
// naming it by its bare name as it was before the rename.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

std::string directory_converted_line(std::string_view name, std::string_view nfc_name);
std::string file_converted_line(std::string_view name, std::string_view nfc_name);

// Another entry already holds the NFC name.
std::string directory_collision_line(std::string_view name, std::string_view nfc_name);
std::string file_collision_line(std::string_view name, std::string_view nfc_name);

// The rename failed; `error` is the platform's description.
std::string directory_error_line(std::string_view name, std::string_view error);
std::string file_error_line(std::string_view name, std::string_view error);

} // namespace sorvane

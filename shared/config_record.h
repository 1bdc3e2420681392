// The configuration record: its members and defaults in one ordered table, the merge
// rule, and the exact text form written to config.json. Pure functions only.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace sorvane {

using Json = nlohmann::ordered_json;

// The record a new configuration file holds, in member order.
Json default_config_record(const std::string& log_file_path);

// Stored record laid over the defaults: default order first, then members only the
// stored record has; objects are overlaid one level deep. A stored value that is not
// an object counts as an empty record.
Json merge_with_defaults(const Json& defaults, const Json& stored);

// Two-space indentation, ": " separators, non-ASCII written as itself, no final line
// break. Throws nlohmann::json::exception when a string is not valid UTF-8.
std::string render_config_text(const Json& record);

} // namespace sorvane

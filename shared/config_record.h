// The configuration record: its members and defaults in one ordered table, the merge
// rule, and the exact text form written to config.json. Pure functions only.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace sorvane {

using Json = nlohmann::ordered_json;

// The members of the record, spelled once; default_config_record gives each its
// default.
namespace config_key {
inline constexpr const char* kCheckedFolders = "checked_folders";
inline constexpr const char* kLaunchAgentEnabled = "launch_agent_enabled";
inline constexpr const char* kCheckInterval = "check_interval";
inline constexpr const char* kNotificationEnabled = "notification_enabled";
inline constexpr const char* kNotificationSound = "notification_sound";
inline constexpr const char* kLogEnabled = "log_enabled";
inline constexpr const char* kLogFile = "log_file";
inline constexpr const char* kOnboardingCompleted = "onboarding_completed";
inline constexpr const char* kFolderAddGuideNotified = "folder_add_guide_notified";
inline constexpr const char* kCloseToTrayNotified = "close_to_tray_notified";
// Start the application at login: true or false once chosen; null (the default) until
// then, when it follows the first switching on of automatic conversion.
inline constexpr const char* kLaunchAtLogin = "launch_at_login";
inline constexpr const char* kUpdateCheck = "update_check";
// Members of the kUpdateCheck object.
inline constexpr const char* kUpdateCheckEnabled = "enabled";
inline constexpr const char* kLastCheckedAt = "last_checked_at";
inline constexpr const char* kSkipVersion = "skip_version";
// The folder list's name in configurations of old versions, read when they are moved.
inline constexpr const char* kOldMonitoredFolders = "monitored_folders";
} // namespace config_key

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

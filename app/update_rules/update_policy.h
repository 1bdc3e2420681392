// The update check's rules without the request: when a check is due, what the request
// calls itself, and which feed is worth a notice.
#pragma once

#include "app/update_rules/iso_datetime.h"
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

inline constexpr int kUpdateCheckIntervalHours = 24;

// The request's User-Agent: "Sorvane/{version} (macOS)".
std::string update_user_agent(const std::string& app_version = build::kVersion);

// Checking is enabled and the last check is 24 hours ago or more, was never made,
// cannot be read or lies in the future.
bool is_update_check_due(const ConfigManager& config, SystemTime now);

// The feed's version when it is a text, newer than `app_version` and not the one the
// user chose to skip; nothing otherwise.
std::optional<std::string> offered_version(const Json& feed_record, std::string_view app_version,
                                           const std::optional<std::string>& skipped);

} // namespace sorvane

/*
 * Decides from the stored settings and a time handed in whether a check is due, and from a feed
 * object whether its version is worth offering.
 */
#include "app/update_rules/update_policy.h"

#include "app/update_rules/version.h"

#include <chrono>

namespace sorvane {

std::string update_user_agent(const std::string& app_version) {
    return "Sorvane/" + app_version + " (macOS)";
}

bool is_update_check_due(const ConfigManager& config, SystemTime now) {
    if (!config.is_update_check_enabled()) {
        return false;
    }
    const auto stored = config.last_update_check_at();
    const auto last = stored ? parse_iso_datetime(*stored) : std::nullopt;
    // A stored time that is absent and one that cannot be parsed both arrive here as nothing.
    if (!last) {
        return true;
    }
    // A time ahead of the clock would hold checks back until that day comes.
    return *last > now || now - *last >= std::chrono::hours(kUpdateCheckIntervalHours);
}

std::optional<std::string> offered_version(const Json& feed_record, std::string_view app_version,
                                           const std::optional<std::string>& skipped) {
    const auto version = feed_record.find("version");
    if (version == feed_record.end() || !version->is_string()) {
        return std::nullopt;
    }
    const std::string& text = version->get_ref<const std::string&>();
    // A text such as "beta" reads as 0, 0, 0, so an app at 1.0.2 is not offered it.
    if (!is_newer_version(text, app_version)) {
        return std::nullopt;
    }
    if (skipped && !skipped->empty() && *skipped == text) {
        return std::nullopt;
    }
    return text;
}

} // namespace sorvane

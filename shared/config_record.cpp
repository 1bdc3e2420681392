/*
 * Builds the default configuration as an ordered JSON object, lays a stored record over it and
 * renders the result as text. The order of the defaults carries through to the text: the merge
 * starts from a copy of them, and the dump writes members in the order they were first inserted.
 */
#include "shared/config_record.h"

namespace sorvane {

Json default_config_record(const std::string& log_file_path) {
    using namespace config_key;
    Json update_check = Json::object();
    update_check[kUpdateCheckEnabled] = true;
    update_check[kLastCheckedAt] = nullptr;
    update_check[kSkipVersion] = nullptr;

    Json record = Json::object();
    record[kCheckedFolders] = Json::array();
    record[kLaunchAgentEnabled] = false;
    record[kCheckInterval] = 1;
    record[kNotificationEnabled] = true;
    record[kNotificationSound] = true;
    record[kLogEnabled] = true;
    record[kLogFile] = log_file_path;
    record[kOnboardingCompleted] = false;
    record[kFolderAddGuideNotified] = false;
    record[kCloseToTrayNotified] = false;
    record[kLaunchAtLogin] = nullptr;
    record[kUpdateCheck] = std::move(update_check);
    return record;
}

Json merge_with_defaults(const Json& defaults, const Json& stored) {
    Json merged = defaults;
    if (!stored.is_object()) {
        return merged;
    }
    for (const auto& [key, value] : stored.items()) {
        auto existing = merged.find(key);
        // Inner members are overlaid only when both sides hold an object, so a stored {"enabled":
        // false} keeps the default last_checked_at and skip_version. Otherwise the stored value
        // replaces the default whole, null included.
        if (existing != merged.end() && existing->is_object() && value.is_object()) {
            for (const auto& [inner_key, inner_value] : value.items()) {
                (*existing)[inner_key] = inner_value;
            }
        } else {
            merged[key] = value;
        }
    }
    return merged;
}

std::string render_config_text(const Json& record) {
    return record.dump(2, ' ', false, Json::error_handler_t::strict);
}

} // namespace sorvane

#include "shared/config_record.h"

namespace sorvane {

Json default_config_record(const std::string& log_file_path) {
    Json update_check = Json::object();
    update_check["enabled"] = true;
    update_check["last_checked_at"] = nullptr;
    update_check["skip_version"] = nullptr;

    Json record = Json::object();
    record["checked_folders"] = Json::array();
    record["launch_agent_enabled"] = false;
    record["check_interval"] = 1;
    record["notification_enabled"] = true;
    record["notification_sound"] = true;
    record["log_enabled"] = true;
    record["log_file"] = log_file_path;
    record["onboarding_completed"] = false;
    record["folder_add_guide_notified"] = false;
    record["close_to_tray_notified"] = false;
    record["update_check"] = std::move(update_check);
    return record;
}

Json merge_with_defaults(const Json& defaults, const Json& stored) {
    Json merged = defaults;
    if (!stored.is_object()) {
        return merged;
    }
    for (const auto& [key, value] : stored.items()) {
        auto existing = merged.find(key);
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

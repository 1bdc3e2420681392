/*
 * Turns a finished scan result into a JSON object whose keys keep the order they are set in.
 * `scan_report_json` writes the target and the counts, then has `entries` convert each of the two
 * lists. Paths pass through `put_text`, which adds the exact bytes when the text alone could not
 * carry them.
 */
#include "app/logic/nfd_scan_json.h"

#include "shared/unicode_names.h"

#include <string>
#include <string_view>

namespace sorvane {
namespace {

std::string hex_bytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte matters: where char is signed, a byte such as 0xC3 would give a
        // negative index. As 195 it gives 12 and then 3, written "c3".
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

// Sets `key` to the text, and `key`_bytes to its exact bytes when the text is not UTF-8.
void put_text(nlohmann::ordered_json& object, const std::string& key, const std::string& text) {
    if (is_valid_utf8(text)) {
        object[key] = text;
        return;
    }
    // The library's default serialization throws on strings that are not UTF-8, so the readable
    // form stands in for the text.
    object[key] = printable_utf8(text);
    object[key + "_bytes"] = hex_bytes(text);
}

std::string_view category_key(ScanCategory category) {
    switch (category) {
    case ScanCategory::Hidden:
        return "hidden";
    case ScanCategory::OfficeTemp:
        return "office_temp";
    case ScanCategory::Normal:
        break;
    }
    return "normal";
}

nlohmann::ordered_json entries(const std::vector<ScanCandidate>& items) {
    // Starts as an array so that an empty list is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ScanCandidate& item : items) {
        nlohmann::ordered_json entry;
        put_text(entry, "path", item.path);
        // No bytes are added for the name, since the path beside it already carries them.
        entry["name"] = printable_utf8(item.name);
        entry["folder"] = item.is_directory;
        entry["category"] = category_key(item.category);
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

nlohmann::ordered_json scan_report_json(const NfdScanResult& result) {
    nlohmann::ordered_json report;
    put_text(report, "target", result.target_path);
    report["total"] = result.total;
    report["hidden"] = result.hidden;
    report["office_temp"] = result.office_temp;
    report["hangul"] = result.hangul;
    report["safe_count"] = result.safe.size();
    report["at_risk_count"] = result.at_risk.size();
    report["at_risk"] = entries(result.at_risk);
    report["safe"] = entries(result.safe);
    return report;
}

} // namespace sorvane

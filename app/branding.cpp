/*
 * Formats the version label and decides whether one dotted version is newer than another. Both
 * versions become lists of numbers through version_tuple(), which hands each part between dots to
 * parse_part(), so parts compare as numbers and not as text.
 */
#include "app/branding.h"

#include "shared/build_settings.h"

#include <cctype>
#include <charconv>

namespace sorvane {

const char* bundle_identifier() { return build::kBundleIdentifier; }

std::string version_label(std::string_view version, bool beta) {
    std::string label = "v" + std::string(version);
    if (beta) {
        label += " Beta";
    }
    return label;
}

namespace {

bool parse_part(std::string_view part, long long& value) {
    auto is_blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!part.empty() && is_blank(part.front())) {
        part.remove_prefix(1);
    }
    while (!part.empty() && is_blank(part.back())) {
        part.remove_suffix(1);
    }
    bool negative = false;
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    if (part.empty()) {
        return false;
    }
    const char* end = part.data() + part.size();
    auto [ptr, error] = std::from_chars(part.data(), end, value);
    // The number must fill the whole part: "3rc" stops at the r and fails, as does a value too
    // large for long long.
    if (error != std::errc() || ptr != end) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    return true;
}

} // namespace

std::vector<long long> version_tuple(std::string_view version) {
    std::vector<long long> parts;
    while (true) {
        const auto dot = version.find('.');
        long long value = 0;
        if (!parse_part(version.substr(0, dot), value)) {
            // One bad part discards the whole version: "1.2.x", "1.0." and an empty string all
            // give 0.0.0.
            return {0, 0, 0};
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) {
            return parts;
        }
        version.remove_prefix(dot + 1);
    }
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
    // Vectors compare part by part from the left, so 1.10 is newer than 1.9 because 10 > 9.
    return version_tuple(candidate) > version_tuple(current);
}

} // namespace sorvane

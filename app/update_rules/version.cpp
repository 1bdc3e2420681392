#include "app/update_rules/version.h"

#include <charconv>
#include <optional>

namespace sorvane {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::optional<long long> read_part(std::string_view part) {
    while (!part.empty() && is_space(part.front())) {
        part.remove_prefix(1);
    }
    while (!part.empty() && is_space(part.back())) {
        part.remove_suffix(1);
    }
    bool negative = false;
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    // from_chars alone would accept a second sign and stop at the first non-digit.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) {
        return std::nullopt; // too large to be a sensible version number
    }
    return negative ? -value : value;
}

} // namespace

std::vector<long long> version_tuple(std::string_view version) {
    std::vector<long long> parts;
    while (true) {
        const auto dot = version.find('.');
        const auto part = read_part(version.substr(0, dot));
        if (!part) {
            return {0, 0, 0};
        }
        parts.push_back(*part);
        if (dot == std::string_view::npos) {
            return parts;
        }
        version.remove_prefix(dot + 1);
    }
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
    // Vector ordering is exactly the rule: first differing element, else the longer.
    return version_tuple(candidate) > version_tuple(current);
}

} // namespace sorvane

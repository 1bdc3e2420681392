#include "converter/name_rules.h"

#include "shared/unicode_names.h"

namespace sorvane::converter {

bool is_system_file(std::string_view name) {
    if (name == ".DS_Store" || name == ".localized") {
        return true;
    }
    if (name.ends_with(".py") || name.ends_with(".pyc")) {
        return true;
    }
    return name.starts_with(".") || name.starts_with("~$");
}

bool needs_nfc_conversion(std::string_view name) {
    // Normalizer2's check is exact (it equals "NFC(name) == name") and leaves
    // undecodable names alone.
    return !is_nfc(name);
}

bool is_application_bundle_name(std::string_view name) {
    return name.ends_with(".app");
}

} // namespace sorvane::converter

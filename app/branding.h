// Branding and version constants of the application, defined once; every window and
// the update check read them from here. Also the version comparison they share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

inline constexpr const char* APP_NAME_KO = "소르바네";
inline constexpr const char* APP_VERSION = "1.0.0";
inline constexpr const char* APP_BUILD = "1";
inline constexpr bool IS_BETA = true;

inline constexpr const char* ORGANIZATION_NAME = "Sorvane Labs";
inline constexpr const char* ORGANIZATION_DOMAIN = "sorvane.app";
inline constexpr const char* SUPPORT_EMAIL = "support@sorvane.app";
inline constexpr const char* FEEDBACK_EMAIL = SUPPORT_EMAIL;
inline constexpr const char* FEEDBACK_FORM_URL = "";
inline constexpr const char* WEBSITE_URL = "https://sorvane.app";
inline constexpr const char* UPDATE_FEED_URL = "https://sorvane.app/sorvane/latest.json";
inline constexpr const char* PRIVACY_POLICY_URL = "https://sorvane.app/sorvane/privacy";
inline constexpr const char* TERMS_OF_SERVICE_URL = "https://sorvane.app/sorvane/terms";
inline constexpr const char* REFUND_POLICY_URL = "https://sorvane.app/sorvane/refund";
inline constexpr const char* COPYRIGHT_YEAR = "2026";
inline constexpr const char* COPYRIGHT = "© 2026 Sorvane Labs";

// The bundle identifier is a build setting shared with the helper and the agent.
const char* bundle_identifier();

// "v1.0.0", followed by " Beta" for a beta build.
std::string version_label(std::string_view version = APP_VERSION, bool beta = IS_BETA);

// The version's parts as integers ("1.2.3" -> 1, 2, 3). Blanks around a part and a
// leading sign are accepted; if any part is not an integer the version reads 0, 0, 0.
std::vector<long long> version_tuple(std::string_view version = APP_VERSION);

// Element-wise from the left; when one is the beginning of the other, the longer wins.
bool is_newer_version(std::string_view candidate, std::string_view current = APP_VERSION);

} // namespace sorvane

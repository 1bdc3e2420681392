// Branding and version constants of the desktop application, defined here once; every
// window and the update checker read them from here. Reading and comparing version
// texts is in app/update_rules/version.h.
#pragma once

#include "shared/build_settings.h"

#include <string>
#include <string_view>

namespace sorvane::branding {

inline constexpr const char* kAppNameKo = "소르바네";
inline constexpr const char* kAppVersion = build::kVersion; // project(... VERSION) in CMakeLists.txt
inline constexpr const char* kAppBuild = "1";
inline constexpr bool kIsBeta = true;
// The login agent's label is this followed by ".helper" (a build setting).
inline constexpr const char* kBundleIdentifier = build::kBundleIdentifier;

// The maker's names and addresses (a neutral placeholder host until the real site is known).
inline constexpr const char* kOrganizationName = "Sorvane";
inline constexpr const char* kOrganizationDomain = "sorvane.example";
inline constexpr const char* kSupportEmail = "support@sorvane.example";
inline constexpr const char* kFeedbackEmail = kSupportEmail;
inline constexpr const char* kFeedbackFormUrl = ""; // when set, feedback goes to this page
inline constexpr const char* kWebsiteUrl = "https://sorvane.example";
inline constexpr const char* kUpdateFeedUrl = "https://sorvane.example/sorvane/latest.json";
inline constexpr const char* kPrivacyPolicyUrl = "https://sorvane.example/sorvane/privacy";
inline constexpr const char* kTermsOfServiceUrl = "https://sorvane.example/sorvane/terms";
inline constexpr const char* kRefundPolicyUrl = "https://sorvane.example/sorvane/refund";
inline constexpr const char* kCopyrightYear = "2026";
inline constexpr const char* kCopyright = "© 2026 Sorvane";

// "v1.0.0", followed by " Beta" for a beta build.
std::string version_label(std::string_view version = kAppVersion, bool beta = kIsBeta);

} // namespace sorvane::branding

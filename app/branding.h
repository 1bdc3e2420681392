// Branding and version constants of the desktop application, defined here once; every
// window and the update checker read them from here.
#pragma once

namespace sorvane::branding {

inline constexpr const char* kAppVersion = "1.0.0";
// The maker's update feed (a neutral placeholder host until the real site is known).
inline constexpr const char* kUpdateFeedUrl = "https://sorvane.example/sorvane/latest.json";

} // namespace sorvane::branding

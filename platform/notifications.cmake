# Stand-ins for the system's notification services: the user-notification service
# (desktop notification server over D-Bus), the alert sound and the script route.
find_package(Qt6 REQUIRED COMPONENTS Core DBus)
find_package(PkgConfig REQUIRED)
# The event sound through the desktop's sound theme, and GNOME's switch for it.
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

add_library(sorvane_platform_notify STATIC
  canberra_alert_sound.cpp
  coalesced_alert_sound.cpp
  detached_process.cpp
  freedesktop_notifications.cpp
  osascript_notifier.cpp
)
target_link_libraries(sorvane_platform_notify PUBLIC sorvane_core Qt6::Core Qt6::DBus
  PRIVATE PkgConfig::CANBERRA PkgConfig::GIO)
sorvane_warnings(sorvane_platform_notify)

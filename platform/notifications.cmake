# Stand-ins for the system's notification services: the user-notification service
# (desktop notification server over D-Bus), the alert sound and the script route.
find_package(Qt6 REQUIRED COMPONENTS Core DBus)

add_library(sorvane_platform_notify STATIC
  detached_process.cpp
  desktop_alert_sound.cpp
  freedesktop_notifications.cpp
  osascript_notifier.cpp
)
target_link_libraries(sorvane_platform_notify PUBLIC sorvane_core Qt6::Core Qt6::DBus)
sorvane_warnings(sorvane_platform_notify)

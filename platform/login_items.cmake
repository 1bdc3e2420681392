# Stand-in for launchd loading the login agents at every login: the login step is an
# XDG autostart entry. No GUI library: the agent tool and the helper link it.
add_library(sorvane_login_items STATIC xdg_autostart.cpp)
target_link_libraries(sorvane_login_items PUBLIC sorvane_core)
sorvane_warnings(sorvane_login_items)

# The systemd user manager as the helper's supervisor where a session runs one. No GUI
# library: the agent tool and the helper link it.
add_library(sorvane_systemd_user STATIC systemd_user.cpp)
target_link_libraries(sorvane_systemd_user PUBLIC sorvane_core PRIVATE sorvane_login_items)
sorvane_warnings(sorvane_systemd_user)

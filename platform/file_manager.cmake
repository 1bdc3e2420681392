# Stand-in for the system's file manager: showing a folder (macOS `open`).
add_library(sorvane_platform_files STATIC xdg_folder_opener.cpp)
target_link_libraries(sorvane_platform_files PUBLIC sorvane_platform_notify)
sorvane_warnings(sorvane_platform_files)

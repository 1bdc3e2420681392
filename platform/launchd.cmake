# launchd/: the per-user launchd and its launchctl command. The programs land in
# build/launchd/, a folder that the start command and the tests put first on the
# search path.
add_library(sorvane_launchd STATIC
  launchd/job_definition.cpp
  launchd/job_registry.cpp
  launchd/job_supervisor.cpp
  launchd/launchctl_commands.cpp
)
target_link_libraries(sorvane_launchd PUBLIC sorvane_core PRIVATE sorvane_plist)
sorvane_warnings(sorvane_launchd)

foreach(program launchctl launchd-login)
  string(REPLACE "-" "_" source ${program})
  add_executable(${program} launchd/${source}_main.cpp)
  target_link_libraries(${program} PRIVATE sorvane_launchd)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/launchd)
  sorvane_warnings(${program})
endforeach()

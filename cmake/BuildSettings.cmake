# Build settings shared by every program: identifiers that must agree between the
# application, the helper and the agent tool. Defined here once.
set(SORVANE_BUNDLE_IDENTIFIER "app.sorvane.Sorvane" CACHE STRING "Application bundle identifier (reverse DNS)")
set(SORVANE_LEGACY_AGENT_LABEL "app.mirevo.foldercheck" CACHE STRING "Agent label of the earlier release")
set(SORVANE_AGENT_LABEL "${SORVANE_BUNDLE_IDENTIFIER}.helper")
# A distribution that delivers updates through its own archive turns this off: the
# application then never asks the update feed.
option(SORVANE_UPDATE_CHECK "Check the update feed UpdateController::kCheckDelay after the window opens" ON)
if(SORVANE_UPDATE_CHECK)
  set(SORVANE_UPDATE_CHECK_VALUE true)
else()
  set(SORVANE_UPDATE_CHECK_VALUE false)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/shared/build_settings.h @ONLY)

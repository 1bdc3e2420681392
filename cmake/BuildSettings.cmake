# Build settings shared by every program: identifiers that must agree between the
# application, the helper and the agent tool. Defined here once.
set(SORVANE_BUNDLE_IDENTIFIER "app.sorvane.Sorvane" CACHE STRING "Application bundle identifier (reverse DNS)")
set(SORVANE_LEGACY_AGENT_LABEL "app.mirevo.foldercheck" CACHE STRING "Agent label of the earlier release")
set(SORVANE_AGENT_LABEL "${SORVANE_BUNDLE_IDENTIFIER}.helper")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/shared/build_settings.h @ONLY)

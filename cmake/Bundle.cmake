# The application bundle, laid out as on macOS so that the bundle rules hold here too:
#   build/Sorvane.app/Contents/Info.plist
#   build/Sorvane.app/Contents/MacOS/      Sorvane, Sorvane-Helper, sorvane-agent
#   build/Sorvane.app/Contents/Resources/  resources/ (a copy of the project's)
# A development build also gets dist/Sorvane-Helper at the project root, where the agent
# manager of a development build looks for the helper.
set(SORVANE_BUNDLE_NAME Sorvane.app)
set(SORVANE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/${SORVANE_BUNDLE_NAME})

function(sorvane_assemble_bundle)
  set(contents ${SORVANE_BUNDLE_DIR}/Contents)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Info.plist.in ${contents}/Info.plist @ONLY)
  # Programs are copied through InstallProgram.cmake: a running copy keeps its old file.
  set(install_script ${PROJECT_SOURCE_DIR}/cmake/InstallProgram.cmake)
  set(programs Sorvane Sorvane-Helper sorvane-agent)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/MacOS ${contents}/Resources)
  foreach(program ${programs})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:${program}>
                                -DDESTINATION=${contents}/MacOS/${program} -P ${install_script})
  endforeach()
  list(APPEND commands
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${contents}/Resources/resources
    COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:Sorvane-Helper>
            -DDESTINATION=${PROJECT_SOURCE_DIR}/dist/Sorvane-Helper -P ${install_script})
  add_custom_target(sorvane_bundle ALL ${commands} COMMENT "Assembling ${SORVANE_BUNDLE_NAME} and dist/" VERBATIM)
  add_dependencies(sorvane_bundle ${programs})
endfunction()

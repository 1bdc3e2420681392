# The application bundle, laid out as on macOS so that the bundle rules hold here too:
#   build/Sorvane.app/Contents/Info.plist
#   build/Sorvane.app/Contents/MacOS/      Sorvane-Helper, sorvane-agent (and Sorvane)
#   build/Sorvane.app/Contents/Resources/  (resources/)
# The application and its resources are placed by app/CMakeLists.txt. A development
# build also gets dist/Sorvane-Helper at the project root, where the agent manager of a
# development build looks for the helper.
set(SORVANE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Sorvane.app)

function(sorvane_assemble_bundle)
  set(contents ${SORVANE_BUNDLE_DIR}/Contents)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Info.plist.in ${contents}/Info.plist @ONLY)
  set(install_script ${PROJECT_SOURCE_DIR}/cmake/InstallProgram.cmake)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/MacOS ${contents}/Resources)
  set(programs)
  foreach(program Sorvane-Helper sorvane-agent)
    if(TARGET ${program})
      list(APPEND programs ${program})
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:${program}>
                                  -DDESTINATION=${contents}/MacOS/${program} -P ${install_script})
    endif()
  endforeach()
  if(TARGET Sorvane-Helper)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:Sorvane-Helper>
                                -DDESTINATION=${PROJECT_SOURCE_DIR}/dist/Sorvane-Helper -P ${install_script})
  endif()
  add_custom_target(sorvane_bundle ALL ${commands} COMMENT "Assembling Sorvane.app and dist/" VERBATIM)
  if(programs)
    add_dependencies(sorvane_bundle ${programs})
  endif()
endfunction()

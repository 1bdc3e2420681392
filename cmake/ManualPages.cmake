# The manual pages and the shell completion of the commands, and where they install:
#   share/man/man1/<page>.1.gz, share/man/ko/man1/<page>.1.gz   English and Korean pages,
#                                     made from their scdoc sources in share/man/ at build
#                                     time (compressed, as Debian installs manual pages)
#   share/bash-completion/completions/<command>   one script for the three commands,
#                                     under each command's name (bash-completion loads
#                                     it by the name of the command being completed)
find_program(SORVANE_SCDOC scdoc REQUIRED)
find_program(SORVANE_GZIP gzip REQUIRED)

set(SORVANE_MANUAL_PAGES sorvane sorvane-convert sorvane-scan sorvane-agent)
set(SORVANE_COMPLETED_COMMANDS sorvane-convert sorvane-scan sorvane-agent)
set(SORVANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)

set(pages)
foreach(language_dir "man1" "ko/man1")
  foreach(page ${SORVANE_MANUAL_PAGES})
    set(source ${PROJECT_SOURCE_DIR}/share/man/${language_dir}/${page}.1.scd)
    set(output ${SORVANE_MAN_DIR}/${language_dir}/${page}.1.gz)
    # gzip -n: no name or time inside, so the package is the same from build to build.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANE_MAN_DIR}/${language_dir}
      COMMAND sh -c "\"$0\" < \"$1\" | \"$2\" -9n > \"$3\"" ${SORVANE_SCDOC} ${source} ${SORVANE_GZIP} ${output}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND pages ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language_dir})
  endforeach()
endforeach()
add_custom_target(sorvane_manual_pages ALL DEPENDS ${pages})

foreach(command ${SORVANE_COMPLETED_COMMANDS})
  install(FILES ${PROJECT_SOURCE_DIR}/share/bash-completion/sorvane.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${command})
endforeach()

# What `cmake --install <build> --prefix <any>` lays out (and the Debian package holds).
# Every path is relative to the prefix, so the installation works wherever it lands:
#   lib/sorvane/Sorvane.app/          the bundle, whole: Contents/MacOS holds Sorvane,
#                                     Sorvane-Helper and sorvane-agent, so an installed
#                                     program is a packaged build (shared/bundle_layout.h)
#   lib/sorvane/launchd/              the launchd stand-in, beside the bundle, where the
#                                     application and sorvane-agent look for launchctl
#   bin/sorvane, bin/sorvane-agent    relative links into the bundle
#   bin/sorvane-convert               the folder converter
#   bin/sorvane-scan                  the report-only NFD scan
#   share/applications, share/icons/hicolor, share/metainfo: desktop integration
#   share/doc/sorvane                 copyright and changelog (cmake/Packaging.cmake)
#   share/man, share/bash-completion: manual pages and completion (ManualPages.cmake)
# Tests, benchmarks, fuzz targets and the developer tools are not installed.
include(GNUInstallDirs)

set(SORVANE_APP_ID ${SORVANE_BUNDLE_IDENTIFIER})
set(SORVANE_INSTALL_APPDIR lib/sorvane)
set(SORVANE_INSTALL_BUNDLE ${SORVANE_INSTALL_APPDIR}/${SORVANE_BUNDLE_NAME})
# Square PNG sizes of the application icon in the hicolor theme.
set(SORVANE_ICON_SIZES 16 24 32 48 64 128 256 512)
# The class of the main window (WM_CLASS): Qt names it after the application name
# (app/startup/startup.cpp), so the menu entry matches the running window.
set(SORVANE_WM_CLASS "소르바네")

function(sorvane_install_rules)
  # install(TARGETS): CPack (and `cmake --install --strip`) strip what it installs.
  install(TARGETS Sorvane Sorvane-Helper sorvane-agent RUNTIME DESTINATION ${SORVANE_INSTALL_BUNDLE}/Contents/MacOS)
  install(FILES ${SORVANE_BUNDLE_DIR}/Contents/Info.plist DESTINATION ${SORVANE_INSTALL_BUNDLE}/Contents)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${SORVANE_INSTALL_BUNDLE}/Contents/Resources/resources)
  install(TARGETS launchctl launchd-login RUNTIME DESTINATION ${SORVANE_INSTALL_APPDIR}/launchd)
  install(TARGETS sorvane-convert sorvane-scan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Relative links, made here and installed as links: they hold wherever the prefix is.
  # The programs resolve /proc/self/exe, so they find their bundle through the link.
  set(links ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${links})
  foreach(pair "sorvane:Sorvane" "sorvane-agent:sorvane-agent")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 link)
    list(GET pair 1 program)
    file(CREATE_LINK ../${SORVANE_INSTALL_BUNDLE}/Contents/MacOS/${program} ${links}/${link} SYMBOLIC)
    install(FILES ${links}/${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endforeach()

  # The menu entry and the software centres' description, with the build's version.
  set(desktop ${CMAKE_BINARY_DIR}/desktop)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/sorvane.desktop.in ${desktop}/${SORVANE_APP_ID}.desktop @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/sorvane.metainfo.xml.in
                 ${desktop}/${SORVANE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${desktop}/${SORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/${SORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the SVG source as the scalable icon, and PNGs rendered from it at build time.
  set(icon_source ${PROJECT_SOURCE_DIR}/resources/source/app_icon.svg)
  set(hicolor ${CMAKE_BINARY_DIR}/icons/hicolor)
  set(pngs)
  foreach(size ${SORVANE_ICON_SIZES})
    set(png ${hicolor}/${size}x${size}/apps/${SORVANE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${hicolor}/${size}x${size}/apps
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:render-svg> ${icon_source} ${png} ${size}
      DEPENDS render-svg ${icon_source}
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(sorvane_icons ALL DEPENDS ${pngs})
  install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${SORVANE_APP_ID}.svg)
endfunction()

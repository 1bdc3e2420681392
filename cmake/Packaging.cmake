# The Debian package, made by CPack from the install rules (scripts/package.sh):
# <build>/sorvane_<version>_<arch>.deb. Its dependencies come from the binaries
# (dpkg-shlibdeps, package dpkg-dev); the rest are what the programs start or load at
# run time. No maintainer scripts: the package installs only its own files, so
# removing it leaves nothing behind.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvane)
set(CPACK_PACKAGE_VENDOR Sorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps Korean file names in Unicode NFC")
# The extended description: lines of at most 80 columns (lintian's limit).
set(CPACK_PACKAGE_DESCRIPTION
    "Sorvane renames files and folders whose names are decomposed Unicode (NFD,\n"
    "as macOS writes Hangul) to the composed form (NFC), automatically in watched\n"
    "folders and by hand, so that the names stay readable on every system.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sorvane <support@sorvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://sorvane.example)
# Qt's X11 and Wayland platform plugins are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Korean texts on the toolkit's own buttons; the folder opener; the event sound's theme.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, sound-theme-freedesktop")

# /usr/share/doc/sorvane: the copyright file (machine-readable, DEP-5) and the Debian
# changelog, compressed as Debian's tools expect (gzip -9n: no name, no time stamp). The
# version has no Debian revision (the package is its own upstream, a "native" package),
# so policy names the one changelog changelog.gz, not changelog.Debian.gz.
set(SORVANE_PACKAGE_VERSION ${CPACK_PACKAGE_VERSION})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${SORVANE_RELEASE_DATE} 00:00:00"
                OUTPUT_VARIABLE SORVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${package_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9n -c ${package_doc}/changelog
                OUTPUT_FILE ${package_doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${package_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
include(CPack)

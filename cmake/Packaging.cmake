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
set(CPACK_PACKAGE_DESCRIPTION
    "Sorvane renames files and folders whose names are decomposed Unicode (NFD, as macOS\n"
    "writes Hangul) to the composed form (NFC), automatically in watched folders and by\n"
    "hand, so that the names stay readable on every system.")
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
include(CPack)

# Debian's hardening flags, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags`
# gives them, for every program of every build: a stack protector, checked string and
# memory functions, format strings that cannot be attacker-controlled, and relocations
# that are read-only once the program runs. (Position-independent executables are the
# compiler's default on Debian.) The sanitizer presets turn them off: the sanitizers do
# those checks themselves, and fortified functions hide accesses from them.
option(SORVANE_HARDENING "Build with Debian's hardening flags" ON)

if(SORVANE_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortified functions need the optimiser; a build without it would warn at every file.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

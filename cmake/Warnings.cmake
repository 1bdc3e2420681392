# Warnings are on everywhere; CI turns them into errors.
option(SORVANE_WERROR "Treat compiler warnings as errors" OFF)

function(sorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The desktop's words in texts that name a part of it: macOS's on Apple systems, a Linux
# desktop's elsewhere. Both are always compiled, so neither falls behind the header.
add_library(sorvane_desktop_words_macos STATIC macos_desktop_words.cpp)
add_library(sorvane_desktop_words_linux STATIC linux_desktop_words.cpp)
foreach(words sorvane_desktop_words_macos sorvane_desktop_words_linux)
  target_include_directories(${words} PUBLIC ${PROJECT_SOURCE_DIR})
  sorvane_warnings(${words})
endforeach()
add_library(sorvane_desktop_words INTERFACE)
if(APPLE)
  target_link_libraries(sorvane_desktop_words INTERFACE sorvane_desktop_words_macos)
else()
  target_link_libraries(sorvane_desktop_words INTERFACE sorvane_desktop_words_linux)
endif()

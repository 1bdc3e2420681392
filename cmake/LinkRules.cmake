# The layers the build keeps: a target may be refused a library it reaches through any
# of its links, direct or not. Call the checks deferred, once every folder has defined
# its targets.

# sorvane_reached_libraries(<target> <out-var>): every library the target links,
# directly or through other targets.
function(sorvane_reached_libraries target out)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    # $<LINK_ONLY:x> and similar wrappers name the library inside.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(type ${item} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${item} LINK_LIBRARIES)
        if(own)
          list(APPEND links ${own})
        endif()
      endif()
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      list(APPEND pending ${links})
    endif()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# sorvane_refuse_qt(<target>): stops the configuration when the target reaches a Qt library.
function(sorvane_refuse_qt target)
  sorvane_reached_libraries(${target} reached)
  foreach(item IN LISTS reached)
    if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "(^|/)libQt[0-9]")
      message(FATAL_ERROR "${target} must not link Qt, but reaches ${item}")
    endif()
  endforeach()
endfunction()

# sorvane_refuse_core(<target>): stops the configuration when the target reaches the
# core, directly or through another library: widgets make no core calls.
function(sorvane_refuse_core target)
  sorvane_reached_libraries(${target} reached)
  foreach(item IN LISTS reached)
    if(item STREQUAL "sorvane_core")
      message(FATAL_ERROR "${target} must not link sorvane_core, but reaches it")
    endif()
  endforeach()
endfunction()

# cmake -DSOURCE=<file> -DDESTINATION=<file> -P InstallProgram.cmake
# Copies a program when it changed, through a temporary file renamed into place: a
# copy of the program that is running keeps its old file instead of failing with
# "text file busy".
get_filename_component(folder ${DESTINATION} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
if(EXISTS ${DESTINATION})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE} ${DESTINATION} RESULT_VARIABLE differs)
  if(differs EQUAL 0)
    return()
  endif()
endif()
file(COPY_FILE ${SOURCE} ${DESTINATION}.new)
file(RENAME ${DESTINATION}.new ${DESTINATION})

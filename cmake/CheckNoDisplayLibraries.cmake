# cmake -DBINARY=<executable> [-DPATTERN=<regex>] -P CheckNoDisplayLibraries.cmake
# Fails when the executable needs, directly or through another shared library, the display, font
# or image libraries: what must run without a display proves it by its own binary. PATTERN, a
# regular expression on the file names of shared libraries, names others instead.
if(NOT BINARY)
  message(FATAL_ERROR "BINARY is not set")
endif()
if(NOT PATTERN)
  set(PATTERN "^lib(X11|Xext|Xtst|xcb|freetype|fontconfig|gd)\\.so")
endif()
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${BINARY}
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(found)
foreach(dependency IN LISTS resolved unresolved)
  get_filename_component(file ${dependency} NAME)
  if(file MATCHES "${PATTERN}")
    list(APPEND found ${file})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${BINARY} needs ${found}")
endif()
message(STATUS "${BINARY} needs no library matching ${PATTERN}")

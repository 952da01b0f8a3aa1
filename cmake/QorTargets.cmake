# Helpers shared by every folder's CMakeLists.txt.

# The project's own top folder, also when another project adds this one with add_subdirectory.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH QOR_ROOT_DIR)

# qor_library(NAME SOURCES... [LINKS deps...])
# An object library wrapped so that every object file reaches the final link: class
# descriptors and other static registrations live in translation units nobody references.
function(qor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;SYSTEM_LINKS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${QOR_ROOT_DIR})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  if(ARG_LINKS OR ARG_SYSTEM_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} ${ARG_SYSTEM_LINKS})
  endif()
  # Object files reach only the direct consumer of an object library, so each library records
  # the closure of the libraries under it; executables link that whole closure.
  set(closure ${name})
  foreach(dep IN LISTS ARG_LINKS)
    get_property(dep_closure GLOBAL PROPERTY QOR_CLOSURE_${dep})
    list(APPEND closure ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY QOR_CLOSURE_${name} ${closure})
endfunction()

# Links an executable with the given libraries and every library under them.
function(qor_link_closure target)
  set(all)
  foreach(lib IN LISTS ARGN)
    get_property(lib_closure GLOBAL PROPERTY QOR_CLOSURE_${lib})
    list(APPEND all ${lib_closure})
  endforeach()
  list(REMOVE_DUPLICATES all)
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

# qor_closure_must_not_link(NAME LIBRARIES...)
# Stops the configuration when a library in NAME's closure links one of LIBRARIES: keeps the
# display, font and image libraries out of the layers that must run without them.
function(qor_closure_must_not_link name)
  get_property(closure GLOBAL PROPERTY QOR_CLOSURE_${name})
  foreach(lib IN LISTS closure)
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(forbidden IN LISTS ARGN)
      if(forbidden IN_LIST links)
        message(FATAL_ERROR "${name} must not link ${forbidden}, but ${lib} under it does")
      endif()
    endforeach()
  endforeach()
endfunction()

# qor_test(FOLDER [OWN_MAIN] SOURCES... LINKS deps...)
# One GoogleTest binary per source folder, registered with CTest. OWN_MAIN: the sources bring
# their own main (for example one that starts the class library first).
set(QOR_TEST_ENVIRONMENT
  "QOR_HEADLESS=1;ASAN_OPTIONS=detect_leaks=1:allow_user_segv_handler=1:handle_segv=0:handle_sigfpe=0:handle_sigill=0:handle_sigbus=0")

function(qor_test folder)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LINKS" ${ARGN})
  set(name ${folder}_tests)
  add_executable(${name} ${ARG_SOURCES})
  qor_link_closure(${name} ${ARG_LINKS})
  target_link_libraries(${name} PRIVATE GTest::gtest)
  # Every test unit includes the test framework: parsed once per binary.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <memory> <sstream>)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${QOR_ROOT_DIR}/scripts/run-gtest.sh $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${QOR_TEST_ENVIRONMENT}")
endfunction()

# The tests of a binary that need a user whom file permissions bind, run as such a user when the
# suite runs as root (filter: a GoogleTest filter naming them).
function(qor_unprivileged_test folder filter)
  set(name ${folder}_tests)
  add_test(NAME ${name}_unprivileged
    COMMAND ${QOR_ROOT_DIR}/scripts/run-unprivileged.sh $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_filter=${filter})
  set_tests_properties(${name}_unprivileged PROPERTIES TIMEOUT 300 ENVIRONMENT "${QOR_TEST_ENVIRONMENT}")
endfunction()

# Helpers shared by every folder's CMakeLists.txt.

# qor_library(NAME SOURCES... [LINKS deps...])
# An object library wrapped so that every object file reaches the final link: class
# descriptors and other static registrations live in translation units nobody references.
function(qor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;SYSTEM_LINKS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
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
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-gtest.sh $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${QOR_TEST_ENVIRONMENT}")
endfunction()

# The tests of a binary that need a user whom file permissions bind, run as such a user when the
# suite runs as root (filter: a GoogleTest filter naming them).
function(qor_unprivileged_test folder filter)
  set(name ${folder}_tests)
  add_test(NAME ${name}_unprivileged
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-unprivileged.sh $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_filter=${filter})
  set_tests_properties(${name}_unprivileged PROPERTIES TIMEOUT 300 ENVIRONMENT "${QOR_TEST_ENVIRONMENT}")
endfunction()

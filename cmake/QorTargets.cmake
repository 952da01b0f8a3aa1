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
endfunction()

# qor_test(FOLDER SOURCES... LINKS deps...)
# One GoogleTest binary per source folder, registered with CTest.
function(qor_test folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set(name ${folder}_tests)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "QOR_HEADLESS=1;ASAN_OPTIONS=detect_leaks=1:allow_user_segv_handler=1:handle_segv=0:handle_sigfpe=0:handle_sigill=0:handle_sigbus=0")
endfunction()

# Seed writers and reader checks shared by the test binaries and the fuzz targets, each compiled
# once per build as a library of its own (the tests read the same seeds the fuzz targets start from).
qor_library(seeds_library SOURCES ${QOR_ROOT_DIR}/tests/zun/fuzz/fuzz_seeds.cpp LINKS zun)
if(TARGET kelvarin)
  qor_library(seeds_shapes SOURCES ${QOR_ROOT_DIR}/tests/kelvarin/fuzz/shape_seeds.cpp LINKS kelvarin seeds_library)
  if(QOR_FUZZ)
    qor_library(fuzz_drawing_checks SOURCES ${QOR_ROOT_DIR}/tests/kelvarin/fuzz/drawing_fuzz.cpp LINKS kelvarin)
  endif()
endif()
if(TARGET editor)
  qor_library(seeds_diagram SOURCES ${QOR_ROOT_DIR}/tests/editor/fuzz/diagram_seeds.cpp LINKS editor seeds_library)
endif()
if(TARGET gui)
  qor_library(seeds_panel SOURCES ${QOR_ROOT_DIR}/tests/gui/fuzz/panel_seeds.cpp
                             ${QOR_ROOT_DIR}/tests/gui/fuzz/input_seeds.cpp LINKS gui seeds_library)
endif()
if(TARGET statetra)
  qor_library(seeds_statetra SOURCES ${QOR_ROOT_DIR}/tests/statetra/fuzz/statetra_seeds.cpp LINKS statetra seeds_diagram)
endif()

# Helpers shared by every layer's CMakeLists.txt.

# Headers are included as "layer/file.h" ("core/table.h", "drivers/text/text_table.h"), but
# never from src/ as a whole: each layer's folder is linked alone under a root of its own in
# the build tree, and a target gets the roots of its own layer and of the libraries it links.
# An include of a layer the target does not build on then names no file and fails to build.
# korvane_layer_root(VAR PATH): the root under which src/PATH (a folder or one header) is
# visible as "PATH".
function(korvane_layer_root var path)
  string(REPLACE "/" "_" id "${path}")
  set(root ${PROJECT_BINARY_DIR}/layers/${id})
  if(NOT EXISTS ${root}/${path})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# korvane_library(NAME SOURCES... [DEPS libs...] [PRIVATE_DEPS libs...] [LAYER paths...])
# A static library of one layer or driver family. LAYER is what its headers are included
# as (one or more folders or headers), by default the folder of the calling CMakeLists.txt below src/ ("core", "drivers/text").
function(korvane_library name)
  cmake_parse_arguments(KL "" "" "LAYER;SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT KL_LAYER)
    file(RELATIVE_PATH KL_LAYER ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_library(${name} STATIC ${KL_SOURCES})
  # One root per library: two libraries of one folder (korvane_table and korvane_core)
  # each show only their own headers.
  set(root ${PROJECT_BINARY_DIR}/layers/lib/${name})
  foreach(path ${KL_LAYER})
    if(NOT EXISTS ${root}/${path})
      get_filename_component(parent ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
  if(KL_DEPS)
    target_link_libraries(${name} PUBLIC ${KL_DEPS})
  endif()
  # Linked, but their headers not shown to the library's users (the driver families
  # under the format registry).
  if(KL_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${KL_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_LIBRARIES ${name})
  # The format registry links every driver family without a list of them to keep.
  if(KL_LAYER MATCHES "^drivers/[^/.]+$")
    set_property(GLOBAL APPEND PROPERTY KORVANE_DRIVER_FAMILIES ${name})
  endif()
endfunction()

# korvane_test(NAME SOURCES... [DEPS libs...])
# One GoogleTest executable registered with CTest.
function(korvane_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  # Tests name formats by the codes their families declare, whatever layer they test.
  get_property(families GLOBAL PROPERTY KORVANE_DRIVER_FAMILIES)
  target_link_libraries(${name} PRIVATE ${KT_DEPS} ${families} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORVANE_SHARED_SAMPLES="${PROJECT_SOURCE_DIR}/../shared/samples"
    KORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# Include every CMakeLists.txt one level below DIR (driver families, test folders).
macro(korvane_add_subdirectories dir)
  file(GLOB _korvane_children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT _korvane_children)
  foreach(child ${_korvane_children})
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endmacro()

# Helpers shared by every layer's CMakeLists.txt.

# korvane_library(NAME SOURCES... [DEPS libs...])
# A static library of one layer or driver family; headers are included as
# "layer/file.h" from src/.
function(korvane_library name)
  cmake_parse_arguments(KL "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${KL_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(KL_DEPS)
    target_link_libraries(${name} PUBLIC ${KL_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_LIBRARIES ${name})
endfunction()

# korvane_test(NAME SOURCES... [DEPS libs...])
# One GoogleTest executable registered with CTest.
function(korvane_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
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

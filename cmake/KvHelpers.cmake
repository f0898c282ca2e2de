# Shared build settings for every KvCAD target.
add_library(kv_options INTERFACE)
target_compile_options(kv_options INTERFACE -Wall -Wextra -Wpedantic)
# The layers are shared libraries, but nothing replaces their functions at load time: calls
# inside a library may be made directly and inlined.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kv_options INTERFACE -fno-semantic-interposition)
endif()
# GCC 12 reports std::string copies inlined at -O2 as overlapping (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kv_options INTERFACE -Wno-restrict)
endif()
if(KV_WERROR)
  target_compile_options(kv_options INTERFACE -Werror)
endif()
if(KV_SANITIZE)
  target_compile_options(kv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(kv_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(kv_options INTERFACE ${PROJECT_SOURCE_DIR})

# kv_library(NAME SOURCES... [DEPS libs...]) : a platform or service library.
# Shared, so the host and every command library loaded into it use one copy of each layer's
# state (the installed dialog driver, the drawing file hooks, the class registry, the clock).
function(kv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PUBLIC kv_options ${A_DEPS})
endfunction()

# kv_test(NAME SOURCES... [DEPS libs...] [PROPERTIES prop value...]) : one GoogleTest binary
# registered with CTest; PROPERTIES go to every case (RESOURCE_LOCK for cases sharing a server).
# Tests run from the build tree with KVCAD_SOURCE_DIR pointing at the sources (fixtures, data).
function(kv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE kv_options ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KVCAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KVCAD_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KVCAD_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${A_PROPERTIES})
endfunction()

# Shipped files (frames, common blocks, templates, help, pictures) are written at build time by
# generators in tools/ into KV_SHIPPED_DIR, laid out like the install root ("KvCAD/图框/分区/A3.dxf");
# `kvcad setup` copies them into the tree. Generators must be deterministic.
set(KV_SHIPPED_DIR ${PROJECT_BINARY_DIR}/shipped)
# kv_shipped(NAME COMMAND cmd args... [OUTPUTS files...] [DEPENDS files-or-targets...])
# OUTPUTS are relative to KV_SHIPPED_DIR; a generator that writes many files may name none, and
# then runs whenever a DEPENDS entry changes (a stamp records the run).
function(kv_shipped name)
  cmake_parse_arguments(A "" "" "COMMAND;OUTPUTS;DEPENDS" ${ARGN})
  set(outs)
  foreach(o IN LISTS A_OUTPUTS)
    list(APPEND outs ${KV_SHIPPED_DIR}/${o})
  endforeach()
  set(stamp ${PROJECT_BINARY_DIR}/shipped-stamps/${name}.stamp)
  add_custom_command(OUTPUT ${stamp} ${outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_SHIPPED_DIR}
    COMMAND ${A_COMMAND}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${A_DEPENDS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Generating the shipped files of ${name}" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp} ${outs})
  set_property(GLOBAL APPEND PROPERTY KV_SHIPPED_TARGETS ${name})
endfunction()

# tools_add_fuzz_replay(<harness> SOURCES <harness.cpp> ... LIBS ... [INCLUDES ...])
# Adds the GoogleTest case FuzzReplay.<harness>, which feeds every file of the harness's corpus
# (seeds and regression inputs) to its LLVMFuzzerTestOneInput. The corpus is corpus/<harness>/
# beside the calling CMakeLists.txt.
# Works with any compiler; the libFuzzer target itself is built only by Clang (tools_add_fuzz).
function(tools_add_fuzz_replay harness)
  cmake_parse_arguments(R "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${harness})
  set(test ${harness}_replay)
  tools_add_test(${test} SOURCES ${R_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/corpus_replay.cpp LIBS ${R_LIBS})
  target_compile_definitions(${test} PRIVATE FUZZ_HARNESS=${harness} FUZZ_CORPUS_DIR="${corpus}")
  if(R_INCLUDES)
    target_include_directories(${test} PRIVATE ${R_INCLUDES})
  endif()
endfunction()

# tools_add_fuzz(<harness> SOURCES <harness.cpp> ... LIBS ... [INCLUDES ...])
# The replay test above, and with Clang the libFuzzer target <harness> from the same sources.
# The libraries get coverage only when the whole build has -fsanitize=fuzzer-no-link, as
# scripts/fuzz configures it (with the address and undefined sanitizers).
function(tools_add_fuzz harness)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  tools_add_fuzz_replay(${harness} ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${harness} ${F_SOURCES})
    target_compile_options(${harness} PRIVATE -fsanitize=fuzzer)
    target_link_options(${harness} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${harness} PRIVATE ${F_LIBS})
    if(F_INCLUDES)
      target_include_directories(${harness} PRIVATE ${F_INCLUDES})
    endif()
  endif()
endfunction()

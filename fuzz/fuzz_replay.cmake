# tools_add_fuzz_replay(<harness> SOURCES <harness.cpp> ... LIBS ...)
# Adds the GoogleTest case FuzzReplay.<harness>, which feeds every file under
# fuzz_corpus/<harness>/ (seeds and regression inputs) to the harness's LLVMFuzzerTestOneInput.
# Works with any compiler; the libFuzzer target itself is built only by Clang.
function(tools_add_fuzz_replay harness)
  cmake_parse_arguments(R "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(test ${harness}_replay)
  tools_add_test(${test} SOURCES ${R_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/corpus_replay.cpp LIBS ${R_LIBS})
  target_compile_definitions(${test} PRIVATE FUZZ_HARNESS=${harness}
    FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus/${harness}")
  if(R_INCLUDES)
    target_include_directories(${test} PRIVATE ${R_INCLUDES})
  endif()
endfunction()

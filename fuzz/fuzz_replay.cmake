# tools_add_fuzz(<harness> SOURCES <harness.cpp> ... LIBS ...)
# Adds the GoogleTest case FuzzReplay.<harness>, which feeds every file of the harness's corpus,
# corpus/<harness>/ beside the calling CMakeLists.txt (seeds and regression inputs), to its
# LLVMFuzzerTestOneInput; it builds with any compiler. With Clang it also adds the libFuzzer
# target <harness> from the same sources. The libraries get coverage only when the whole build
# has -fsanitize=fuzzer-no-link, as scripts/fuzz configures it (with the address and undefined
# sanitizers).
function(tools_add_fuzz harness)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(test ${harness}_replay)
  tools_add_test(${test} SOURCES ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/corpus_replay.cpp LIBS ${F_LIBS})
  target_compile_definitions(${test} PRIVATE FUZZ_HARNESS=${harness}
    FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/corpus/${harness}")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${harness} ${F_SOURCES})
    target_compile_options(${harness} PRIVATE -fsanitize=fuzzer)
    target_link_options(${harness} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${harness} PRIVATE ${F_LIBS})
  endif()
endfunction()

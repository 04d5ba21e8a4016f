# VEMAR_FUZZ=ON builds the fuzzers of fuzz/ (clang only; scripts/fuzz.sh does
# it in build-fuzz/). The whole game is then compiled with the coverage the
# fuzzer steers by and with the address and undefined-behaviour sanitizers,
# any finding stopping the run.
option(VEMAR_FUZZ "Build the libFuzzer harnesses (clang only)" OFF)
if(VEMAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VEMAR_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer
                      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

# vemar_library(NAME DIR): one static library per folder, built from every
# .cpp directly in DIR (but its programs' *_main.cpp), with the same warnings
# for all and, in Debug, the address and undefined-behaviour sanitizers. Its
# links to the libraries it uses are stated beside it.
option(VEMAR_SANITIZE "Build Debug with AddressSanitizer and UBSan" ON)
# CI builds with every warning an error (g++ and clang); a player's build
# with a newer compiler does not stop on a warning it brings.
option(VEMAR_WERROR "Treat compiler warnings as errors" OFF)

function(vemar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VEMAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VEMAR_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library is never linked itself: whoever links it needs the sanitizer
# runtime at its own link time.
function(vemar_link_sanitizers target)
  if(VEMAR_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(vemar_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "${dir} holds no code for the library ${name}")
  endif()
  add_library(${name} STATIC ${sources})
  vemar_warnings(${name})
endfunction()

# vemar_program(NAME SOURCE LIBS...): a program of the game, built into the game folder.
function(vemar_program name source)
  add_executable(${name} ${source})
  vemar_warnings(${name})
  vemar_link_sanitizers(${name})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEMAR_GAME_DIR})
endfunction()

# vemar_layer_probe(LIB): a program of nothing but the whole of LIB and the
# libraries LIB states it uses. It links only when LIB calls nothing in a
# folder above it, so such a call fails the build (an ordinary link would
# find it in a library of the program that comes later).
function(vemar_layer_probe lib)
  add_executable(${lib}_alone ${CMAKE_SOURCE_DIR}/cmake/layer_probe.cpp)
  target_link_libraries(${lib}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  vemar_link_sanitizers(${lib}_alone)
  set_target_properties(${lib}_alone PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endfunction()

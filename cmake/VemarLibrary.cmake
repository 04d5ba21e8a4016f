# vemar_library(NAME DIR): one library per subsystem folder, built from every
# .cpp directly in DIR, with the same warnings for all and, in Debug, the
# address and undefined-behaviour sanitizers.
option(VEMAR_SANITIZE "Build Debug with AddressSanitizer and UBSan" ON)

function(vemar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VEMAR_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Object libraries need the sanitizer runtime at link time of whoever links them.
function(vemar_link_sanitizers target)
  if(VEMAR_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(vemar_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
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

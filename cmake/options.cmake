# Compile options shared by every target, and the source-selection rule of the project:
# a file named *_win.cpp needs the Windows API and builds only for Windows; a file named
# *_posix.cpp is its native sibling and builds only natively; every other file is portable.
# Tests follow the same rule with the suffix before "_test" (files_win_test.cpp).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(driftpad_options INTERFACE)
# GCC 12 reports false -Wrestrict errors inside libstdc++ string concatenation at -O2 and above.
target_compile_options(driftpad_options INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_include_directories(driftpad_options INTERFACE ${PROJECT_SOURCE_DIR})

if(WIN32)
  target_compile_options(driftpad_options INTERFACE
    -include ${PROJECT_SOURCE_DIR}/platform/prelude_win.h)
  target_link_options(driftpad_options INTERFACE -static -static-libgcc -static-libstdc++)
  # Line tables for the symbol map of Driftpad.exe (tools/maptool); the shipped file is stripped.
  target_compile_options(driftpad_options INTERFACE -g1)
elseif(DRIFTPAD_FUZZ)
  # Libraries get coverage instrumentation; the fuzz targets add the libFuzzer driver.
  # Undefined behaviour stops the run like an address fault, so that a fuzz run fails on it.
  target_compile_options(driftpad_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(driftpad_options INTERFACE -fsanitize=address,undefined)
elseif(DRIFTPAD_SANITIZE)
  target_compile_options(driftpad_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(driftpad_options INTERFACE -fsanitize=address,undefined)
endif()

# Sources of one folder that belong to the current build, by the rule above.
function(driftpad_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(picked)
  foreach(f IN LISTS all)
    if(f MATCHES "_win(_test)?\\.cpp$")
      if(WIN32)
        list(APPEND picked ${f})
      endif()
    elseif(f MATCHES "_posix(_test)?\\.cpp$")
      if(NOT WIN32)
        list(APPEND picked ${f})
      endif()
    else()
      list(APPEND picked ${f})
    endif()
  endforeach()
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

# One static library per subsystem folder.
function(driftpad_library name dir)
  driftpad_sources(srcs ${dir})
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(srcs)
    target_link_libraries(${name} PUBLIC driftpad_options ${ARGN})
  else()
    target_link_libraries(${name} INTERFACE driftpad_options ${ARGN})
  endif()
endfunction()

# The symbol map of Driftpad.exe: the program is linked unstripped (with line tables) at image
# base 0x100000000, with dynamic base and high-entropy addresses kept; after each link a copy is
# stripped and the map tool (tools/maptool) appends the map to it. The tool runs on the build
# machine: the native build has it as a target, the cross build builds it as a project of its
# own with the machine's compiler.
include(ExternalProject)

if(CMAKE_CROSSCOMPILING)
  set(maptool_dir ${CMAKE_BINARY_DIR}/maptool-host)
  ExternalProject_Add(driftpad_maptool_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/maptool
    BINARY_DIR ${maptool_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER=c++ -DCMAKE_C_COMPILER=cc
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${maptool_dir}/driftpad_maptool)
  set(DRIFTPAD_MAPTOOL ${maptool_dir}/driftpad_maptool)
  set(maptool_target driftpad_maptool_host)
else()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/maptool ${CMAKE_BINARY_DIR}/maptool)
  set(DRIFTPAD_MAPTOOL $<TARGET_FILE:driftpad_maptool>)
  set(maptool_target driftpad_maptool)
endif()

# The map password enciphers the names in the map; only the maker's developer ini holds it on
# a machine that reads the logs. It comes from DRIFTPAD_MAP_PASSWORD in the build environment
# (read by the tool when it runs, so that it lands in no build file); without it the build
# folder's throwaway password is used, which the tests read too.
set(DRIFTPAD_MAP_PASSWORD_FILE ${CMAKE_BINARY_DIR}/map-password.txt)
if(NOT EXISTS ${DRIFTPAD_MAP_PASSWORD_FILE})
  string(RANDOM LENGTH 24 throwaway_password)
  file(WRITE ${DRIFTPAD_MAP_PASSWORD_FILE} ${throwaway_password})
endif()
if("$ENV{DRIFTPAD_MAP_PASSWORD}" STREQUAL "")
  message(STATUS "DRIFTPAD_MAP_PASSWORD is not set: the symbol map's names are enciphered with "
    "this build folder's throwaway password (${DRIFTPAD_MAP_PASSWORD_FILE})")
endif()

set(DRIFTPAD_MAP_LINK_OPTIONS -Wl,--image-base,0x100000000 -Wl,--dynamicbase
  -Wl,--high-entropy-va)

# The target name builds shipped (a path): the stripped copy of the linked target with the map
# appended; shipped without its extension + "-functions.txt" lists what the map names. It is
# made again when the program is linked again or the tool changes.
function(driftpad_append_symbol_map name linked shipped)
  get_filename_component(dir ${shipped} DIRECTORY)
  get_filename_component(stem ${shipped} NAME_WE)
  target_link_options(${linked} PRIVATE ${DRIFTPAD_MAP_LINK_OPTIONS})
  set_target_properties(${linked} PROPERTIES OUTPUT_NAME ${stem}-unstripped)
  add_custom_command(OUTPUT ${shipped} ${dir}/${stem}-functions.txt
    COMMAND ${CMAKE_STRIP} -o ${shipped} $<TARGET_FILE:${linked}>
    COMMAND ${DRIFTPAD_MAPTOOL} --exe $<TARGET_FILE:${linked}> --append-to ${shipped}
      --source-root ${PROJECT_SOURCE_DIR} --nm ${CMAKE_NM} --objdump ${CMAKE_OBJDUMP}
      --password-file ${DRIFTPAD_MAP_PASSWORD_FILE} --listing ${dir}/${stem}-functions.txt
    DEPENDS ${linked} ${maptool_target} ${DRIFTPAD_MAPTOOL}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${shipped})
endfunction()

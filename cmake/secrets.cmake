# Keys that the sources never hold. The scramble key of the thread names in the logs must be the
# same for the program and the tools that read its logs: it is the build setting
# DRIFTPAD_SCRAMBLE_KEY (10 lower-case letters; also taken from the environment). Unset, a
# throwaway key is made for this build folder and kept in it, so that its builds agree.
set(DRIFTPAD_SCRAMBLE_KEY "$ENV{DRIFTPAD_SCRAMBLE_KEY}" CACHE STRING
  "The thread-name scramble key of the logs: 10 lower-case letters")
if(DRIFTPAD_SCRAMBLE_KEY STREQUAL "")
  set(scramble_key_file ${CMAKE_BINARY_DIR}/scramble-key.txt)
  if(NOT EXISTS ${scramble_key_file})
    string(RANDOM LENGTH 10 ALPHABET abcdefghijklmnopqrstuvwxyz throwaway_key)
    file(WRITE ${scramble_key_file} ${throwaway_key})
  endif()
  file(READ ${scramble_key_file} scramble_key)
  message(STATUS "DRIFTPAD_SCRAMBLE_KEY is not set: this build folder scrambles with a "
    "throwaway key (${scramble_key_file}); logs of this build read back only with it")
else()
  set(scramble_key ${DRIFTPAD_SCRAMBLE_KEY})
endif()
if(NOT scramble_key MATCHES "^[a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z][a-z]$")
  message(FATAL_ERROR "DRIFTPAD_SCRAMBLE_KEY must be 10 lower-case letters")
endif()
set(DRIFTPAD_SCRAMBLE_KEY_VALUE ${scramble_key})

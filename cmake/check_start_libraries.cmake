# cmake -DPROGRAM=<program> -P check_start_libraries.cmake
# Fails when the program loads, at its start, a library that only a later task
# needs and opens itself when it does (library_functions.h): libcurl and
# libsodium (the update check, 3 s after start) and libdbusmenu (the tray's
# menu for a desktop host). Loading them with the program, and all they pull in,
# holds up the window.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 "${PROGRAM}"
                OUTPUT_VARIABLE loaded RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT loaded MATCHES "libc\\.so")
  message(FATAL_ERROR "the libraries ${PROGRAM} loads could not be listed")
endif()
string(REGEX MATCHALL "(libcurl|libsodium|libdbusmenu)[^ \t\n]*" deferred "${loaded}")
if(deferred)
  list(REMOVE_DUPLICATES deferred)
  list(JOIN deferred ", " names)
  message(FATAL_ERROR "${PROGRAM} loads at its start what it should open when it needs it: ${names}")
endif()

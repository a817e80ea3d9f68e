# cmake -DPROGRAM=<program> -P check_exports.cmake
# Fails when the program's dynamic symbol table holds any of its own symbols:
# nothing loads the program as a library, so each would be table bytes for nothing.
execute_process(COMMAND nm -D --defined-only -C "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*( main|(vantel|ws)::[^\n]*)\n" own "${symbols}")
if(own)
  list(LENGTH own count)
  list(SUBLIST own 0 5 first)
  list(JOIN first "" first)
  message(FATAL_ERROR "${PROGRAM} exports ${count} of its own symbols, such as:\n${first}")
endif()

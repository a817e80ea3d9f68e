# The stand-in backend: the launcher goes beside the shell as bin/vantel-backend.
# backend/ is compiled with tsc into backend/dist (its node_modules come from `npm ci`,
# which `make` runs); the launcher starts backend/dist/backend/src/main.js with node.
set(BACKEND_DIR ${CMAKE_SOURCE_DIR}/backend)
file(GLOB_RECURSE BACKEND_SOURCES CONFIGURE_DEPENDS ${BACKEND_DIR}/src/*.ts ${BACKEND_DIR}/test/*.ts ${CMAKE_SOURCE_DIR}/protocol/*.ts ${CMAKE_SOURCE_DIR}/schemas/*.ts)
list(APPEND BACKEND_SOURCES ${BACKEND_DIR}/tsconfig.json ${BACKEND_DIR}/package.json)

find_program(NPM npm REQUIRED)
find_program(NODE node REQUIRED)

add_custom_command(
  OUTPUT ${GEN}/backend-build.stamp
  COMMAND ${NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${GEN}/backend-build.stamp
  WORKING_DIRECTORY ${BACKEND_DIR}
  DEPENDS ${BACKEND_SOURCES}
  COMMENT "Building the backend"
  VERBATIM)

set(VANTEL_BACKEND_DIR ${BACKEND_DIR})
set(VANTEL_NODE ${NODE})
configure_file(${CMAKE_SOURCE_DIR}/binaries/vantel-backend ${CMAKE_BINARY_DIR}/bin/vantel-backend @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_custom_target(vantel_backend ALL DEPENDS ${GEN}/backend-build.stamp)

# It runs alone: its files already run side by side, each with a program of its own, and
# its largest uploads (hundreds of megabytes over one connection) must not be starved of
# the CPU by the rest of the suite, or their connections miss their heartbeats.
add_test(NAME backend.node_test COMMAND ${NPM} test WORKING_DIRECTORY ${BACKEND_DIR})
set_tests_properties(backend.node_test PROPERTIES
  ENVIRONMENT "VANTEL_BACKEND_LAUNCHER=${CMAKE_BINARY_DIR}/bin/vantel-backend"
  RUN_SERIAL TRUE
  TIMEOUT 1800)

# `make bench` runs every build/bench/*_bench: a wrapper runs each of the backend's benches.
foreach(bench backend_requests backend_drafts backend_records backend_import backend_messages)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bench/${bench}_bench
       CONTENT "#!/bin/sh\nVANTEL_BACKEND_LAUNCHER='${CMAKE_BINARY_DIR}/bin/vantel-backend' exec '${NODE}' '${CMAKE_SOURCE_DIR}/bench/${bench}_bench.mjs'\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

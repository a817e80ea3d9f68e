# Builds the web UI with Vite and turns ui/dist into the embedded asset table.
set(UI_DIR ${CMAKE_SOURCE_DIR}/ui)
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS
     ${UI_DIR}/*.html ${UI_DIR}/*.ts ${UI_DIR}/*.tsx ${UI_DIR}/*.css ${UI_DIR}/*.json ${UI_DIR}/public/*
     ${CMAKE_SOURCE_DIR}/protocol/*.ts ${CMAKE_SOURCE_DIR}/schemas/*.ts)
list(FILTER UI_SOURCES EXCLUDE REGEX "/(node_modules|dist|e2e)/|\\.test\\.tsx?$|\\.generated\\.ts$")

# The shell's command keys and event names, written from its declarations into
# ui/core/shell (git ignores it), so that `tsc` of the UI, whatever build folder
# runs it, fails on a key the shell does not serve. The tool runs after every
# change of the shell but rewrites the file only when its text changes, so the
# UI is built again only then.
set(UI_SHELL_KEYS ${UI_DIR}/core/shell/keys.generated.ts)
add_custom_command(
  OUTPUT ${UI_SHELL_KEYS}
  COMMAND shell_keys ${UI_SHELL_KEYS}
  DEPENDS shell_keys
  COMMENT "Writing the shell's command keys for the UI"
  VERBATIM)
# On its own, for working on the UI without building the whole shell.
add_custom_target(ui_shell_keys DEPENDS ${UI_SHELL_KEYS})

find_program(NPM npm REQUIRED)
add_custom_command(
  OUTPUT ${GEN}/ui-build.stamp
  COMMAND ${CMAKE_COMMAND} -E env
          VITE_ACCOUNT_SERVICE_URL=${ACCOUNT_SERVICE_URL}
          VITE_MARKETPLACE_SERVICE_URL=${MARKETPLACE_SERVICE_URL}
          VITE_SUPPORT_EMAIL=${SUPPORT_EMAIL}
          VITE_COMPANION_APP_STORE_URL=${COMPANION_APP_STORE_URL}
          VITE_COMPANION_PLAY_STORE_URL=${COMPANION_PLAY_STORE_URL}
          VITE_TAB_SYNC_EXTENSION_URL=${TAB_SYNC_EXTENSION_URL}
          VITE_BACKEND_PORT=${BACKEND_PORT}
          VITE_BACKEND_HTTPS_PORT=${BACKEND_HTTPS_PORT}
          VITE_APP_VERSION=${PROJECT_VERSION}
          ${NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${GEN}/ui-build.stamp
  WORKING_DIRECTORY ${UI_DIR}
  DEPENDS ${UI_SOURCES} ${UI_SHELL_KEYS}
  COMMENT "Building the web UI"
  VERBATIM)

add_custom_command(
  OUTPUT ${GEN}/asset_table.cpp
  COMMAND embed_assets ${UI_DIR}/dist ${GEN}/asset_table.cpp
  DEPENDS ${GEN}/ui-build.stamp embed_assets
  COMMENT "Embedding the web UI"
  VERBATIM)

# The lint holds the UI's layers and keeps protocol/ free of imports (ui/eslint.config.js); a violation fails `make test`.
add_test(NAME ui.lint COMMAND ${NPM} exec --offline -- eslint --max-warnings 0 . ../protocol WORKING_DIRECTORY ${UI_DIR})

# One declaration types both ends of a request: the backend's handler and the UI's call.
add_test(NAME protocol.contract_types
         COMMAND ${NPM} exec --offline -- tsc -p ${CMAKE_SOURCE_DIR}/tests/contract_types
         WORKING_DIRECTORY ${UI_DIR})

# The built UI end to end in Chromium against the stand-in backend.
add_test(NAME ui.e2e_chromium COMMAND ${NPM} exec --offline -- vitest run --config e2e/vitest.config.ts WORKING_DIRECTORY ${UI_DIR})
set_tests_properties(ui.e2e_chromium PROPERTIES TIMEOUT 3000
  ENVIRONMENT "VANTEL_BACKEND_LAUNCHER=${CMAKE_BINARY_DIR}/bin/vantel-backend;VANTEL_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/tests/e2e")

# `make bench` runs every build/bench/*_bench: these two drag a placement on a page of 200 in
# Chromium, and open the editor of that page from inside the app.
foreach(bench canvas_drag_bench editor_open_bench)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bench/${bench}
       CONTENT "#!/bin/sh\ncd '${UI_DIR}' && VANTEL_BACKEND_LAUNCHER='${CMAKE_BINARY_DIR}/bin/vantel-backend' exec '${NPM}' exec --offline -- vitest run --config e2e/bench.vitest.config.ts ${bench}\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
# And this one applies a theme of the largest size the import takes, and starts with it.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bench/theme_apply_bench
     CONTENT "#!/bin/sh\ncd '${UI_DIR}' && VANTEL_BACKEND_LAUNCHER='${CMAKE_BINARY_DIR}/bin/vantel-backend' exec '${NPM}' exec --offline -- vitest run --config e2e/themeBench.vitest.config.ts\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The version has one home, the CMake project version; the two npm package files
# cannot read it, so this fails when they say otherwise.
add_test(NAME build.versions_agree
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION}
                 -DPACKAGES=${UI_DIR}/package.json$<SEMICOLON>${CMAKE_SOURCE_DIR}/backend/package.json
                 -P ${CMAKE_SOURCE_DIR}/cmake/check_versions.cmake)


# The Windows side of the window shell: cross-built with mingw-w64 into test
# programs (tests/windows), which CTest runs under Wine on a virtual display.
find_program(VANTEL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_path(VANTEL_GTEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH)
if(NOT VANTEL_MINGW_CXX OR NOT VANTEL_GTEST_SOURCE)
  message(STATUS "mingw-w64 or the GoogleTest sources not found: the Windows side is not built")
  return()
endif()

# asio and nlohmann-json are header-only: the cross build takes them from
# this machine's packages, and nothing else from /usr/include.
find_path(VANTEL_ASIO_INCLUDE asio.hpp REQUIRED)
get_target_property(VANTEL_JSON_INCLUDE nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
set(VANTEL_HOST_HEADERS ${CMAKE_BINARY_DIR}/windows-host-headers)
file(MAKE_DIRECTORY ${VANTEL_HOST_HEADERS})
foreach(entry ${VANTEL_ASIO_INCLUDE}/asio ${VANTEL_ASIO_INCLUDE}/asio.hpp ${VANTEL_JSON_INCLUDE}/nlohmann)
  get_filename_component(name ${entry} NAME)
  file(CREATE_LINK ${entry} ${VANTEL_HOST_HEADERS}/${name} SYMBOLIC)
endforeach()

include(ExternalProject)
set(VANTEL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_shell
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/windows
  BINARY_DIR ${VANTEL_WINDOWS_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DVANTEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
             -DVANTEL_HOST_HEADERS=${VANTEL_HOST_HEADERS}
             -DVANTEL_GTEST_SOURCE=${VANTEL_GTEST_SOURCE}
             -DVANTEL_GENERATED_DIR=${GEN}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD OFF)

find_program(VANTEL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(VANTEL_WINESERVER NAMES wineserver wineserver64 PATHS /usr/lib/wine)
find_program(VANTEL_XVFB_RUN xvfb-run)
if(NOT VANTEL_WINE OR NOT VANTEL_WINESERVER OR NOT VANTEL_XVFB_RUN)
  message(STATUS "wine64 or xvfb-run not found: the Windows tests are built but not run")
  return()
endif()

# One Wine prefix for this build; making it is the slow first start.
set(runner bash ${CMAKE_SOURCE_DIR}/tests/windows/run_under_wine.sh ${VANTEL_WINE} ${VANTEL_WINESERVER}
           ${CMAKE_BINARY_DIR}/wine-prefix)
add_test(NAME windows.wine_prefix COMMAND ${runner} prefix)
set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600 RESOURCE_LOCK wine)
foreach(suite WindowsSingleInstance WindowsSchemeRegistration WindowsCredentials WindowsChildProcess WindowsInstaller
              WindowsOpener)
  add_test(NAME windows.${suite} COMMAND ${runner} run ${VANTEL_WINDOWS_DIR}/windows_tests.exe --gtest_filter=${suite}.*)
  set_tests_properties(windows.${suite} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 300)
endforeach()

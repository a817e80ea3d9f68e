# libFuzzer targets for the update readers. They need clang whatever compiler
# builds the rest, so fuzz/ drives clang++ itself; without it they are skipped.
find_program(VANTEL_CLANGXX NAMES clang++ clang++-14)
if(VANTEL_CLANGXX)
  add_subdirectory(fuzz)
else()
  message(STATUS "clang++ not found: the fuzz targets are not built")
endif()

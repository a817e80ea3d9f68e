/*
 * Checks that a library's functions are looked up once per Api type and that a failed open gives
 * the same kind of error on each call. The bind functions add to the shared counter binds, which
 * each test sets to zero first, so the count tells a fresh bind from a remembered result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "windowshell/library_functions.h"

// Declared only for its type: no library has it.
extern "C" std::size_t vantel_no_such_function(const char*);

// Each use below has an Api type of its own: what a type's first open found
// stays for the program's life.
namespace {

#define LIBC_FUNCTIONS(X) X(strlen)
#define LACKING_FUNCTIONS(X) X(strlen) X(vantel_no_such_function)

struct Libc {
  WS_LIBRARY_FUNCTIONS(LIBC_FUNCTIONS)
};
struct LibcWithAFunctionItLacks {
  WS_LIBRARY_FUNCTIONS(LACKING_FUNCTIONS)
};
struct NoSuchLibrary {
  WS_LIBRARY_FUNCTIONS(LIBC_FUNCTIONS)
};

int binds = 0;

ws::Status bind_libc(const ws::platform::Library& lib, Libc& api) {
  ++binds;
  WS_BIND_LIBRARY_FUNCTIONS(LIBC_FUNCTIONS, lib, api);
  return {};
}
ws::Status bind_lacking(const ws::platform::Library& lib, LibcWithAFunctionItLacks& api) {
  // Counted before the macro, which leaves the function with an error when a name is not found;
  // counted after it, a failed bind would go unseen.
  ++binds;
  WS_BIND_LIBRARY_FUNCTIONS(LACKING_FUNCTIONS, lib, api);
  return {};
}
ws::Status bind_missing(const ws::platform::Library& lib, NoSuchLibrary& api) {
  ++binds;
  WS_BIND_LIBRARY_FUNCTIONS(LIBC_FUNCTIONS, lib, api);
  return {};
}

}  // namespace

TEST(LibraryFunctions, AnOpenedLibrarysFunctionsAreFoundByNameOnce) {
  binds = 0;
  auto first = ws::open_library_once<Libc>("libc.so.6", bind_libc);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)->strlen("four"), 4u);
  auto again = ws::open_library_once<Libc>("libc.so.6", bind_libc);
  ASSERT_TRUE(again);
  // Both opens hand out the same table, not two tables with equal contents.
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(binds, 1);
}

TEST(LibraryFunctions, AMissingLibraryOrFunctionFailsWithItsNameEveryTime) {
  binds = 0;
  for (int call = 0; call < 2; ++call) {
    auto lacking = ws::open_library_once<LibcWithAFunctionItLacks>("libc.so.6", bind_lacking);
    ASSERT_FALSE(lacking);
    EXPECT_NE(lacking.error().find("vantel_no_such_function"), std::string::npos) << lacking.error();
    auto missing = ws::open_library_once<NoSuchLibrary>("libvantel-no-such-library.so.1", bind_missing);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("libvantel-no-such-library.so.1"), std::string::npos) << missing.error();
  }
  // Four opens make one bind: the first lacking open binds and fails, the second repeats that
  // result, and the missing library gives bind_missing nothing to bind.
  EXPECT_EQ(binds, 1) << "a failed open is not tried again, nor one whose library lacked a function";
}

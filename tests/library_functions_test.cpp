#include <gtest/gtest.h>

#include <cstring>

#include "windowshell/library_functions.h"

// Each use below has an Api type of its own: what a type's first open found
// stays for the program's life.
namespace {

struct Libc {
  decltype(&::strlen) strlen;
};

struct LibcWithAFunctionItLacks {
  decltype(&::strlen) strlen;
  decltype(&::strlen) vantel_no_such_function;
};

struct NoSuchLibrary {
  decltype(&::strlen) strlen;
};

template <class Api>
ws::Result<const Api*> open_counting(const char* file, int& binds) {
  return ws::open_library_once<Api>(file, [&binds](const ws::platform::Library& lib, Api& api) -> ws::Status {
    ++binds;
    WS_BIND_FUNCTION(lib, api, strlen);
    if constexpr (requires { api.vantel_no_such_function; }) WS_BIND_FUNCTION(lib, api, vantel_no_such_function);
    return {};
  });
}

}  // namespace

TEST(LibraryFunctions, AnOpenedLibrarysFunctionsAreFoundByNameOnce) {
  int binds = 0;
  auto first = open_counting<Libc>("libc.so.6", binds);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)->strlen("four"), 4u);
  auto again = open_counting<Libc>("libc.so.6", binds);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(binds, 1);
}

TEST(LibraryFunctions, AMissingLibraryOrFunctionFailsWithItsNameEveryTime) {
  int binds = 0;
  for (int call = 0; call < 2; ++call) {
    auto lacking = open_counting<LibcWithAFunctionItLacks>("libc.so.6", binds);
    ASSERT_FALSE(lacking);
    EXPECT_NE(lacking.error().find("vantel_no_such_function"), std::string::npos) << lacking.error();
    auto missing = open_counting<NoSuchLibrary>("libvantel-no-such-library.so.1", binds);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("libvantel-no-such-library.so.1"), std::string::npos) << missing.error();
  }
  EXPECT_EQ(binds, 1) << "a failed open is not tried again";
}

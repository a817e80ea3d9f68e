// The functions the shell takes from a system library that it opens only
// when it first needs it (platform::open_library), not at the program's
// start: the update check's HTTP and signature libraries, with everything
// they pull in (TLS, LDAP, SSH...), would otherwise be loaded and relocated
// before the window can open.
#pragma once
#include <memory>
#include <string>

#include "platform.h"
#include "result.h"

namespace ws {

// Sets `fn` to the function `name` of `library`; fails when it has none.
template <class F>
Status bind_function(const platform::Library& library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(library.function(name));
  if (!fn) return error("the library has no function " + std::string(name));
  return {};
}

// Opens `file` once for the program's life and fills an `Api` (a struct of
// function pointers) with `bind(library, api)`. What the first call found,
// the functions or the failure, every later call finds too.
template <class Api, class Bind>
Result<const Api*> open_library_once(const std::string& file, Bind bind) {
  static const Result<Api> api = [&]() -> Result<Api> {
    WS_TRY_ASSIGN(std::unique_ptr<platform::Library> library, platform::open_library(file));
    Api functions{};
    if (auto bound = bind(*library, functions); !bound) return error(file + ": " + bound.error());
    // Kept open: the functions live as long as the program.
    library.release();
    return functions;
  }();
  if (!api) return error(api.error());
  return &*api;
}

}  // namespace ws

// Binds the member of `api` that is named like the library's function.
#define WS_BIND_FUNCTION(library, api, name) WS_TRY(::ws::bind_function(library, #name, (api).name))

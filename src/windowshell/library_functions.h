// The functions the shell takes from a system library that it opens only
// when it first needs it (platform::open_library), not at the program's
// start: the update check's HTTP and signature libraries, with everything
// they pull in (TLS, LDAP, SSH...), would otherwise be loaded and relocated
// before the window can open.
#pragma once
#include <memory>
#include <string>

#include "system_library.h"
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
    // Kept open, and reachable, for the program's life: the functions live as long as it.
    static const platform::Library* const kept = library.release();
    (void)kept;
    return functions;
  }();
  if (!api) return error(api.error());
  return &*api;
}

}  // namespace ws

// A library's functions are listed once, as X(name) for each, in a macro
// LIST(X); then WS_LIBRARY_FUNCTIONS(LIST) declares a member for each, named
// and typed like the function, and WS_BIND_LIBRARY_FUNCTIONS(LIST, library,
// api) fills them in a function that returns a Status.
#define WS_LIBRARY_FUNCTION_(name) decltype(&::name) name;
#define WS_LIBRARY_FUNCTIONS(list) list(WS_LIBRARY_FUNCTION_)
#define WS_BIND_LIBRARY_FUNCTIONS(list, library, api)                     \
  do {                                                                   \
    auto& ws_api_ = (api);                                               \
    ::ws::Status ws_bound_ = {};                                         \
    auto ws_bind_ = [&](const char* name, auto& fn) {                    \
      if (ws_bound_) ws_bound_ = ::ws::bind_function(library, name, fn); \
    };                                                                   \
    list(WS_BIND_ONE_FUNCTION_)                                          \
    WS_TRY(ws_bound_);                                                   \
  } while (false)
#define WS_BIND_ONE_FUNCTION_(name) ws_bind_(#name, ws_api_.name);

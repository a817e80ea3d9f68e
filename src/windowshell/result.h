// Errors as values at the shell's boundaries: a value or the system's own error text.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace ws {

struct Error {
  std::string text;
};

inline Error error(std::string text) { return Error{std::move(text)}; }

template <class T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Error> v_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error e) : err_(std::move(e.text)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return err_; }

 private:
  std::string err_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace ws

// Passing a failure on, in a function (not a coroutine) that returns a Result
// or a Status:
//   WS_TRY(check(x));                      returns the error of a failed `check(x)`
//   WS_TRY_ASSIGN(auto key, parse(text));  the same, else `key` holds the value
// WS_TRY_ASSIGN declares a name in the enclosing block: it stands on its own.
#define WS_TRY(expr)                                       \
  do {                                                     \
    if (auto&& ws_try_result_ = (expr); !ws_try_result_)   \
      return ::ws::error(ws_try_result_.error());          \
  } while (false)
#define WS_TRY_ASSIGN(decl, expr) WS_TRY_ASSIGN_(decl, expr, WS_TRY_JOIN_(ws_try_value_, __LINE__))
#define WS_TRY_ASSIGN_(decl, expr, held)                   \
  auto&& held = (expr);                                    \
  if (!held) return ::ws::error(held.error());             \
  decl = std::move(*held)
#define WS_TRY_JOIN_(a, b) WS_TRY_JOIN2_(a, b)
#define WS_TRY_JOIN2_(a, b) a##b

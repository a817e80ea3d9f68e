// Shared application state looked up by its type, registered once at start-up.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ws {

class StateRegistry {
 public:
  // Registering the same type twice keeps the first value, as a second
  // registration would silently split readers between two copies.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    auto [it, inserted] = values_.emplace(std::type_index(typeid(T)), std::move(value));
    if (inserted) order_.push_back(typeid(T).name());
    return inserted;
  }

  template <class T>
  T* try_get() const {
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  template <class T>
  T& get() const {
    if (T* p = try_get<T>()) return *p;
    throw std::logic_error(std::string("state not managed: ") + typeid(T).name());
  }

  // Mangled type names in registration order.
  const std::vector<std::string>& order() const { return order_; }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
  std::vector<std::string> order_;
};

}  // namespace ws

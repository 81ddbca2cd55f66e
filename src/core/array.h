// Array<T>: the engine's growable array. An index outside it is a fatal error naming the
// element type, the index and the highest valid index, never a read past the end.
#pragma once

#include <cstddef>
#include <string>
#include <initializer_list>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tessaron {

// Reports "Vector<%s>[%d]\r\nmax_index = %d" through the fatal routine.
[[noreturn]] void fatalArrayIndex(const std::type_info& elementType, long long index, long long maxIndex);

std::u16string arrayIndexText(std::string_view elementTypeName, long long index, long long maxIndex);

// The readable name of a type ("int", "std::string") for the index message.
std::string readableTypeName(const std::type_info& type);

template <typename T>
class Array {
 public:
  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}

  T& operator[](long long index) { return items_[checked(index)]; }
  const T& operator[](long long index) const { return items_[checked(index)]; }

  void push_back(T item) { items_.push_back(std::move(item)); }
  template <typename... Args>
  T& emplace_back(Args&&... args) { return items_.emplace_back(std::forward<Args>(args)...); }
  void reserve(size_t count) { items_.reserve(count); }
  void clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  size_t checked(long long index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= items_.size()) {
      fatalArrayIndex(typeid(T), index, static_cast<long long>(items_.size()) - 1);
    }
    return static_cast<size_t>(index);
  }

  std::vector<T> items_;
};

}  // namespace tessaron

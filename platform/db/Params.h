#pragma once
// Statement parameters: every value a command sends to the database travels as one of
// these, never inside the statement text.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/vb/Variant.h"

namespace kv::db {

using Params = std::vector<vb::Variant>;

// A NULL parameter (also what an Empty Variant binds as).
inline vb::Variant DbNull() { return vb::Variant(vb::Null{}); }

template <class T>
vb::Variant ToParam(T&& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, vb::Variant>) {
    return std::forward<T>(value);
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return vb::Variant(std::string(value));
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return DbNull();
  } else if constexpr (std::is_same_v<D, int> || std::is_same_v<D, short> ||
                       std::is_same_v<D, bool>) {
    return vb::Variant(value);
  } else if constexpr (std::is_integral_v<D>) {
    return vb::Variant(static_cast<int64_t>(value));
  } else if constexpr (std::is_floating_point_v<D>) {
    return vb::Variant(static_cast<double>(value));
  } else {
    return vb::Variant(std::forward<T>(value));
  }
}

template <class... A>
Params MakeParams(A&&... a) {
  Params p;
  p.reserve(sizeof...(A));
  (p.push_back(ToParam(std::forward<A>(a))), ...);
  return p;
}

}  // namespace kv::db

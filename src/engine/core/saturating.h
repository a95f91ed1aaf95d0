// Integer arithmetic that stops at the type's limits instead of overflowing: for numbers read
// from a store or the network, where an edited value may sit at either end of the range.
//
//   int32_t coins = SaturatingAdd(stored, 50);      // INT32_MAX stays INT32_MAX
//   int64_t age = SaturatingSub(now, stamp);        // a stamp at INT64_MIN gives INT64_MAX
#pragma once

#include <concepts>
#include <limits>

namespace zz {

template <std::signed_integral T>
constexpr T SaturatingAdd(T a, T b) {
  T sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T SaturatingSub(T a, T b) {
  T difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// -a, with the smallest value (which has no opposite) giving the largest.
template <std::signed_integral T>
constexpr T SaturatingNegate(T a) {
  return a == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : -a;
}

}  // namespace zz

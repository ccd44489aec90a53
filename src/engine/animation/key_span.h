#pragma once

#include <algorithm>
#include <functional>

namespace tavrine {

/// Where a time lies among keys. Outside them both ends are the nearest key.
struct KeySpan {
  size_t from = 0, to = 0;
  float fraction = 0;
};

/// `keys` is in order of time and not empty. NaN lies before the first key.
template <class Keys, class TimeOf = std::identity>
KeySpan FindKeySpan(const Keys& keys, float time, TimeOf timeOf = {}) {
  const auto at = [&](size_t index) { return std::invoke(timeOf, keys[index]); };
  const size_t last = keys.size() - 1;
  if (!(time >= at(0))) return {};
  if (!(time < at(last))) return {last, last};
  const size_t to = std::ranges::upper_bound(keys.begin() + 1, keys.end() - 1, time, {}, timeOf) - keys.begin();
  return {to - 1, to, (time - at(to - 1)) / (at(to) - at(to - 1))};
}

}  // namespace tavrine

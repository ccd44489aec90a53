#pragma once

#include <algorithm>
#include <ranges>

#include "engine/lua/lua_class.h"

namespace tavrine {

/// Binds `std::shared_ptr<std::vector<T>>` as a list that scripts and the host change together. It counts from 0.
template <class T>
void BindList(const LuaModule& module, std::string_view name) {
  using Vector = std::vector<T>;
  using List = const std::shared_ptr<Vector>&;
  using Test = const Callback<bool(const T&)>&;
  static constexpr auto items = [](List list) -> Vector& {
    if (!list) throw Error("a list is expected");
    return *list;
  };
  static constexpr auto at = [](List list, int index, int room = 0) {
    if (index < 0 || index >= std::ssize(items(list)) + room) throw Error("the index {0} is out of range", index);
    return list->begin() + index;
  };
  // A script's test may change the list, so it is given a copy's elements.
  static constexpr auto select = [](List list, Test test, bool wanted) {
    Vector chosen = items(list);
    std::erase_if(chosen, [&](const T& item) { return test(item) != wanted; });
    return chosen;
  };
  // Each search stops at its answer, as the script's test may have effects.
  static constexpr auto first = [](auto&& elements, Test test) {
    const Vector copy(elements.begin(), elements.end());
    const auto found = std::ranges::find_if(copy, test);
    return found == copy.end() ? std::nullopt : std::optional<T>(*found);
  };
  static constexpr auto findIndex = [](List list, Test test) {
    const Vector copy = items(list);
    const auto found = std::ranges::find_if(copy, test);
    return found == copy.end() ? -1 : static_cast<int>(found - copy.begin());
  };

  auto type = module.Class<Vector>(name);
  type.Function("New", [] { return std::make_shared<Vector>(); })
      .ReadOnly("Count", [](List list) { return static_cast<int>(items(list).size()); })
      .Function("__getitem", [](List list, int index) -> T { return *at(list, index); })
      .Function("__setitem", [](List list, int index, T item) { *at(list, index) = std::move(item); })
      .Function("Add", [](List list, T item) { items(list).push_back(std::move(item)); })
      .Function("Insert", [](List list, int index, T item) { items(list).insert(at(list, index, 1), std::move(item)); })
      .Function("RemoveAt", [](List list, int index) { items(list).erase(at(list, index)); })
      .Function("Clear", [](List list) { items(list).clear(); })
      .Function("ToTable", [](List list) { return items(list); })
      .Function("FindIndex", findIndex)
      .Function("Exists", [](List list, Test test) { return findIndex(list, test) >= 0; })
      .Function("TrueForAll", [](List list, Test test) { return std::ranges::all_of(Vector(items(list)), test); })
      .Function("FindAll", [](List list, Test test) { return std::make_shared<Vector>(select(list, test, true)); })
      .Function("Find", [](List list, Test test) { return first(items(list), test); })
      .Function("FindLast", [](List list, Test test) { return first(items(list) | std::views::reverse, test); })
      .Function("RemoveAll",
                [](List list, Test test) {
                  const size_t before = items(list).size();
                  *list = select(list, test, false);
                  return static_cast<int>(before - list->size());
                })
      .Function("ForEach", [](List list, const Callback<void(const T&)>& action) {
        for (const T& item : Vector(items(list))) action(item);
      });
  if constexpr (std::equality_comparable<T>) {
    type.Function("Contains", [](List list, const T& item) { return std::ranges::count(items(list), item) > 0; })
        .Function("Remove", [](List list, const T& item) {
          const auto found = std::ranges::find(items(list), item);
          return found != list->end() && (list->erase(found), true);
        });
  }
}

}  // namespace tavrine

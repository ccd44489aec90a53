#pragma once

#include "engine/gfx/shading/names.h"
#include "engine/lua/lua_value.h"

namespace tavrine {

/// A property, keyword or tag is given as its text, or as the number that stands for it.
template <NameKind Of>
struct LuaValue<ShaderName<Of>> : LuaValue<int> {
  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.GetKind(index) == LuaKind::String || stack.GetKind(index) == LuaKind::Number);
  }
  static ShaderName<Of> Get(LuaStack& stack, int index) {
    const bool isNumber = stack.GetKind(index) == LuaKind::Number;
    return isNumber ? ShaderName<Of>::FromIndex(stack.Get<int>(index)) : ShaderName<Of>(stack.ToText(index));
  }
  static void Push(LuaStack& stack, ShaderName<Of> name) { stack.Push(name.GetIndex()); }
};

}  // namespace tavrine

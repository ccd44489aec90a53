#pragma once

namespace tavrine {

/// Lua that defines `isBound(f)` and `infoOf(table)`, for the start of a chunk that walks the tables of bound members.
constexpr const char* kBoundMemberHelpers = R"(
local getinfo, getupvalue = debug.getinfo, debug.getupvalue

-- A bound member is the one host function that holds its description as light userdata.
local function isBound(f)
  if type(f) ~= 'function' or getinfo(f, 'S').what ~= 'C' then return false end
  local _, member = getupvalue(f, 1)
  return type(member) == 'userdata' and getupvalue(f, 2) == nil
end

-- The variables of a class or module table live with its metatable.
local function infoOf(table)
  local meta = getmetatable(table)
  local index = type(meta) == 'table' and rawget(meta, '__index')
  if type(index) ~= 'function' then return nil end
  for i = 1, 8 do
    local name, value = getupvalue(index, i)
    if name == nil then return nil end
    if name == 'info' and type(value) == 'table' and value.class == table then return value end
  end
end
)";

}  // namespace tavrine

-- Members that LuaJIT's FFI calls straight from compiled code. Each has a C function that takes numbers only, each
-- engine object as its handle, and answers whether it ran. Anything that it cannot take (a value of another kind, a
-- destroyed or a foreign object, an argument too many or too few) goes to the member's ordinary function instead,
-- which runs it or says what is wrong, so that scripts see no difference.
local handleOf, pushObject, takeObject, metatables = ...
local ffi = require("ffi")
local concat, format, rawget, select, setmetatable, type = table.concat, string.format, rawget, select, setmetatable,
  type

-- An object's handle and its token by its userdata, and the userdata by the handle.
local handles = setmetatable({}, { __mode = "k" })
local tokens = setmetatable({}, { __mode = "k" })
local boxes = setmetatable({}, { __mode = "v" })

local function learn(value)
  if type(value) ~= "userdata" then return nil end
  local handle, token = handleOf(value)
  if handle then handles[value], tokens[value], boxes[handle] = handle, token, value end
  return handle
end

-- The last object that a member gave, so that a loop that reads the same object asks for it once. A handle and its
-- token name one object of one class for good, so the pair finds the same userdata again.
local lastHandle, lastToken, lastValue = 0, 0, nil

-- The userdata for a handle that a member gave, as long as it still shows the object's class.
local function object(handle, token)
  if handle == 0 then return nil end
  if handle == lastHandle and token == lastToken then return lastValue end
  local value = boxes[handle]
  if value == nil or tokens[value] ~= token then
    value = pushObject(handle)
    learn(value)
  end
  lastHandle, lastToken, lastValue = handle, token, value
  return value
end

-- The fields of each value kind, how many of them must be there, and what a missing one reads as.
local shapes = {
  ["2"] = { "x", "y", required = 2, meta = 1 },
  ["3"] = { "x", "y", "z", required = 2, meta = 2 },
  ["4"] = { "x", "y", "z", "w", required = 2, meta = 3 },
  q = { "x", "y", "z", "w", required = 4, meta = 4 },
  c = { "r", "g", "b", "a", required = 3, missing = 1, meta = 5 },
  r = { "x", "y", "width", "height", required = 4, meta = 6 },
}

-- Lines that read argument `i` of `kind` into the call's numbers, and the conditions under which they suit.
local function readArgument(kind, i, lines, numbers)
  local name = "a" .. i
  local function guard(condition, ...) lines[#lines + 1] = "if " .. format(condition, ...) .. " then" end
  if kind == "n" then
    guard("type(%s) == 'number'", name)
    numbers[#numbers + 1] = name
  elseif kind == "b" then
    guard("type(%s) == 'boolean'", name)
    numbers[#numbers + 1] = format("(%s and 1 or 0)", name)
  elseif kind == "o" or kind == "O" then
    local none = kind == "O" and format("%s == nil and 0 or ", name) or ""
    lines[#lines + 1] = format("local h%d = %shandles[%s] or learn(%s)", i, none, name, name)
    guard("h%d", i)
    numbers[#numbers + 1] = "h" .. i
  else
    local shape = shapes[kind]
    guard("type(%s) == 'table'", name)
    for j, field in ipairs(shape) do
      local component = format("%s_%d", name, j)
      lines[#lines + 1] = format("local %s = rawget(%s, '%s')", component, name, field)
      if j <= shape.required then
        guard("type(%s) == 'number'", component)
      else
        lines[#lines + 1] = format("if type(%s) ~= 'number' then %s = %d end", component, component, shape.missing or 0)
      end
      numbers[#numbers + 1] = component
    end
  end
end

local function resultOf(kind)
  if kind == "" then return "" end
  if kind == "n" then return "out[0]" end
  if kind == "b" then return "out[0] ~= 0" end
  if kind == "o" then return "object(out[0], out[1])" end
  local shape, fields = shapes[kind], {}
  for j, field in ipairs(shape) do fields[j] = format("%s = out[%d]", field, j - 1) end
  return format("setmetatable({ %s }, metatables[%d])", concat(fields, ", "), shape.meta)
end

-- The source of a function that makes the wrapper of every member of these kinds. A variable's accessors are called
-- by the class's lookup with their arguments and no others, so they need not count them.
local function generate(arguments, result, isVariable)
  local lines, numbers, names = {}, { "target" }, {}
  for i = 1, #arguments do
    names[i] = "a" .. i
    readArgument(arguments:sub(i, i), i, lines, numbers)
  end
  local guards = 0
  for _, line in ipairs(lines) do guards = guards + (line:find(" then$") and 1 or 0) end
  numbers[#numbers + 1] = "out"
  local list = concat(names, ", ")
  return concat({
    "local handles, learn, object, takeObject, metatables, rawget, select, setmetatable, type = ...",
    "return function(call, target, slow, raise)",
    "  local out = ffi.new('double[4]')",
    isVariable and format("  return function(%s)", list) or "  return function(...)",
    isVariable and "    do" or format("    if select('#', ...) == %d then", #arguments),
    (isVariable or #names == 0) and "" or format("      local %s = ...", list),
    concat(lines, "\n"),
    format("      local status = call(%s)", concat(numbers, ", ")),
    format("      if status == 0 then return %s end", resultOf(result)),
    "      if status == 2 then return raise() end",
    "      if status == 3 then return takeObject() end",
    string.rep("end ", guards),
    "    end",
    format("    return slow(%s)", isVariable and list or "..."),
    "  end",
    "end",
  }, "\n")
end

-- By kinds such as "o3>" (an object and a vector, no result): the maker of their wrappers.
local makers, functionTypes = {}, {}

local function makerOf(kinds, isVariable)
  local key = (isVariable and "variable " or "function ") .. kinds
  local maker = makers[key]
  if maker then return maker end
  local arguments, result = kinds:match("^(.*)>(.*)$")
  local chunk = assert(loadstring(generate(arguments, result, isVariable), "=fast " .. key))
  setfenv(chunk, { ffi = ffi })
  maker = chunk(handles, learn, object, takeObject, metatables, rawget, select, setmetatable, type)
  makers[key] = maker
  return maker
end

local function functionTypeOf(kinds)
  local width = 0
  for kind in kinds:match("^(.*)>"):gmatch(".") do width = width + (shapes[kind] and #shapes[kind] or 1) end
  local found = functionTypes[width]
  if not found then
    found = ffi.typeof("int (*)(const void*" .. string.rep(", double", width) .. ", double*)")
    functionTypes[width] = found
  end
  return found
end

local function wrap(kinds, isVariable, address, target, slow, raise)
  -- As cdata, since compiled code cannot pass light userdata.
  return makerOf(kinds, isVariable)(ffi.cast(functionTypeOf(kinds), address), ffi.cast("const void*", target), slow, raise)
end

return { wrap = wrap, handles = handles, boxes = boxes }

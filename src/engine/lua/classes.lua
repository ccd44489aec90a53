-- How class tables and their instances find members, and how scripts find files. The host fills the tables.
local finalize, describe, loadScript = ...
local error, next, rawget, rawset, setmetatable, tostring, type =
  error, next, rawget, rawset, setmetatable, tostring, type

local helpers = { identities = setmetatable({}, { __mode = "v" }) }

-- By class or module table: its variables, its base and the metatable of its instances.
local infos = {}
-- The lookup caches that hold something. Any new member empties them.
local filledCaches = {}

local function forget()
  for cache in next, filledCaches do
    for key in next, cache do cache[key] = nil end
    filledCaches[cache] = nil
  end
end

local function remember(cache, key, value)
  cache[key] = value
  filledCaches[cache] = true
  return value
end

local function inherited(info, section, key)
  while info do
    local found = info[section][key]
    if found then return found end
    info = info.base
  end
end

local function infoOf(class)
  local info = infos[class]
  if info then return info end
  info = { class = class, get = {}, set = {}, staticGet = {}, staticSet = {}, meta = {} }
  infos[class] = info
  setmetatable(class, {
    __index = function(_, key)
      local get = info.staticGet[key]
      if get then return get() end
      return info.base and info.base.class[key]
    end,
    __newindex = function(_, key, value)
      local set = inherited(info, "staticSet", key)
      if set then return set(value) end
      if inherited(info, "staticGet", key) then error("'" .. key .. "' is read-only", 2) end
      forget()
      rawset(class, key, value)
    end,
  })
  return info
end

function helpers.setBase(class, base)
  forget()
  infos[class].base = infos[base]
end

function helpers.newClass(base, name)
  local class = {}
  local info = infoOf(class)
  info.base = infos[base]
  local meta = info.meta
  -- A method is cached as the table that has it, so that a script may replace it there.
  local owners, getters, setters = {}, {}, {}

  local function search(self, key)
    if type(key) == "number" and meta.__getitem then return meta.__getitem(self, key) end
    local at = info
    while at do
      if rawget(at.class, key) ~= nil then return remember(owners, key, at.class)[key] end
      if at.get[key] then return remember(getters, key, at.get[key])(self) end
      at = at.base
    end
    return class[key]
  end

  function meta.__index(self, key)
    local owner = owners[key]
    if owner then return owner[key] end
    local get = getters[key]
    if get then return get(self) end
    return search(self, key)
  end

  function meta.__newindex(self, key, value)
    local set = setters[key]
    if set then return set(self, value) end
    if type(key) == "number" and meta.__setitem then return meta.__setitem(self, key, value) end
    set = inherited(info, "set", key)
    if set then return remember(setters, key, set)(self, value) end
    local reason = inherited(info, "get", key) and "' of " .. name .. " is read-only" or "' is no member of " .. name
    error("'" .. tostring(key) .. reason, 2)
  end

  meta.__gc, meta.__tostring, meta.__metatable = finalize, describe, class
  return class, meta
end

function helpers.openModule(parent, name)
  if type(rawget(parent, name)) ~= "table" then rawset(parent, name, {}) end
  return rawget(parent, name)
end

-- A module of the class's name may have been opened first; the class takes over what it holds.
function helpers.place(parent, name, class)
  local module = rawget(parent, name)
  if type(module) == "table" and module ~= class then
    for key, value in next, module do rawset(class, key, value) end
    local from, to = infoOf(module), infos[class]
    for key, get in next, from.staticGet do to.staticGet[key], to.staticSet[key] = get, from.staticSet[key] end
  end
  rawset(parent, name, class)
end

function helpers.addValue(class, name, value)
  forget()
  local info = infos[class]
  if info and name:sub(1, 2) == "__" then
    info.meta[name] = value
    return
  end
  if info then info.get[name], info.set[name] = nil, nil end
  rawset(class, name, value)
end

function helpers.addVariable(class, name, isStatic, get, set)
  forget()
  local info = infoOf(class)
  rawset(class, name, nil)
  info[isStatic and "staticGet" or "get"][name] = get
  info[isStatic and "staticSet" or "set"][name] = set
end

local preload = package.preload

function helpers.addPreload(module, name, key, bind)
  preload[key] = function()
    bind(key)
    return module[name]
  end
end

-- Every file comes from the host, which may be able to give it only once.
loadfile = loadScript

function dofile(name)
  local chunk, reason = loadScript(name)
  if not chunk then error(reason, 2) end
  return chunk()
end

package.loaders = {
  package.loaders[1],
  function(name)
    local chunk, reason = loadScript(name:gsub("%.", "/") .. ".lua")
    if chunk then return chunk end
    if reason:find("^cannot open") then return "\n\t" .. reason end
    error(reason, 0)
  end,
}

return helpers

-- Vectors, rotations, colours and rectangles are plain tables. This gives them their constructors and operators; the
-- host adds the functions that must agree with its own. Returns their metatables in the order of LuaShape.
local getmetatable, setmetatable, type, sqrt = getmetatable, setmetatable, type, math.sqrt

Engine = {}

local function define(name, fields, format)
  local class, properties, meta = {}, {}, {}
  local a, b, c, d = unpack(fields)
  Engine[name] = class

  function meta.__index(self, key)
    local property = properties[key]
    if property then return property(self) end
    return class[key]
  end

  function meta.__tostring(self) return format:format(self[a], self[b], c and self[c], d and self[d]) end
  function class.Clone(self) return class.New(self[a], self[b], c and self[c], d and self[d]) end
  function class.Get(self) return unpack({ self[a], self[b], c and self[c], d and self[d] }) end

  function class.Set(self, ...)
    for i, field in ipairs(fields) do self[field] = select(i, ...) or 0 end
    return self
  end

  local function sqrDistance(p, q)
    local sum = 0
    for i = 1, #fields do sum = sum + (p[fields[i]] - q[fields[i]]) ^ 2 end
    return sum
  end

  function meta.__eq(p, q) return sqrDistance(p, q) < 1e-10 end
  return class, meta, properties
end

-- `combine` applies an operation to each pair of components.
local function addArithmetic(class, meta, combine)
  local function add(p, q) return p + q end
  local function subtract(p, q) return p - q end
  local function multiply(p, q) return p * q end
  local function spread(n) return class.New(n, n, n, n) end

  function meta.__add(p, q) return combine(p, q, add) end
  function meta.__sub(p, q) return combine(p, q, subtract) end

  function meta.__mul(p, q)
    return combine(type(p) == "number" and spread(p) or p, type(q) == "number" and spread(q) or q, multiply)
  end

  function meta.__div(p, divisor) return p * (1 / divisor) end
  function meta.__unm(p) return p * -1 end
  function class.LerpUnclamped(p, q, fraction) return p + (q - p) * fraction end
  function class.Lerp(p, q, fraction) return class.LerpUnclamped(p, q, math.min(math.max(fraction, 0), 1)) end
end

local function addLengths(class, properties)
  function properties.sqrMagnitude(v) return class.Dot(v, v) end
  function properties.magnitude(v) return sqrt(class.Dot(v, v)) end

  function properties.normalized(v)
    local length = v.magnitude
    return length > 1e-5 and v / length or class.New()
  end

  function class.Distance(p, q) return (p - q).magnitude end
end

local Vector2, vector2, vector2Properties = define("Vector2", { "x", "y" }, "(%g, %g)")
function Vector2.New(x, y) return setmetatable({ x = x or 0, y = y or 0 }, vector2) end
function Vector2.Dot(p, q) return p.x * q.x + p.y * q.y end
addArithmetic(Vector2, vector2, function(p, q, f) return Vector2.New(f(p.x, q.x), f(p.y, q.y)) end)
addLengths(Vector2, vector2Properties)

local Vector3, vector3, vector3Properties = define("Vector3", { "x", "y", "z" }, "(%g, %g, %g)")
function Vector3.New(x, y, z) return setmetatable({ x = x or 0, y = y or 0, z = z or 0 }, vector3) end
function Vector3.Dot(p, q) return p.x * q.x + p.y * q.y + p.z * q.z end
function Vector3.Cross(p, q) return Vector3.New(p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x) end
addArithmetic(Vector3, vector3, function(p, q, f) return Vector3.New(f(p.x, q.x), f(p.y, q.y), f(p.z, q.z)) end)
addLengths(Vector3, vector3Properties)

local Vector4, vector4, vector4Properties = define("Vector4", { "x", "y", "z", "w" }, "(%g, %g, %g, %g)")
function Vector4.New(x, y, z, w) return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 0 }, vector4) end
function Vector4.Dot(p, q) return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w end
addArithmetic(Vector4, vector4, function(p, q, f)
  return Vector4.New(f(p.x, q.x), f(p.y, q.y), f(p.z, q.z), f(p.w, q.w))
end)
addLengths(Vector4, vector4Properties)

local Quaternion, quaternion = define("Quaternion", { "x", "y", "z", "w" }, "(%g, %g, %g, %g)")

function Quaternion.New(x, y, z, w)
  return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 1 }, quaternion)
end

function quaternion.__mul(q, other)
  if getmetatable(other) ~= quaternion then
    local axis = Vector3.New(q.x, q.y, q.z)
    local twist = axis:Cross(other) * 2
    return twist * q.w + axis:Cross(twist) + other
  end
  return Quaternion.New(
    q.w * other.x + q.x * other.w + q.y * other.z - q.z * other.y,
    q.w * other.y + q.y * other.w + q.z * other.x - q.x * other.z,
    q.w * other.z + q.z * other.w + q.x * other.y - q.y * other.x,
    q.w * other.w - q.x * other.x - q.y * other.y - q.z * other.z)
end

local Color, color = define("Color", { "r", "g", "b", "a" }, "RGBA(%g, %g, %g, %g)")
function Color.New(r, g, b, a) return setmetatable({ r = r or 0, g = g or 0, b = b or 0, a = a or 1 }, color) end
addArithmetic(Color, color, function(p, q, f) return Color.New(f(p.r, q.r), f(p.g, q.g), f(p.b, q.b), f(p.a, q.a)) end)

local Rect, rect, rectProperties = define("Rect", { "x", "y", "width", "height" }, "(x:%g, y:%g, width:%g, height:%g)")

function Rect.New(x, y, width, height)
  return setmetatable({ x = x or 0, y = y or 0, width = width or 0, height = height or 0 }, rect)
end

function rectProperties.size(r) return Vector2.New(r.width, r.height) end
function rectProperties.center(r) return Vector2.New(r.x + r.width / 2, r.y + r.height / 2) end

return { vector2, vector3, vector4, quaternion, color, rect }

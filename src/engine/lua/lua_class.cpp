/*
 * Binds C++ declarations into the tables of one Lua state. A scope holds a registry reference to
 * its table, and a declaration goes in by pushing a function of classes.lua with that table and a
 * name, adding further arguments and calling it. Functions, enumeration values and plain constants
 * share one path: the value is pushed first, then AddConstant stores and pops it. While a catalog
 * records, declarations are reported to it too, under the names from before the rename hook.
 */
#include "engine/lua/lua_catalog.h"
#include "engine/lua/runtime.h"

namespace tavrine {
namespace {

/// Pushes a function of classes.lua with its first two arguments.
void BeginHelper(LuaRuntime& runtime, const char* helper, int table, std::string_view name) {
  // Leaves the function, the table and the name on the stack. A caller that pushes n more
  // arguments must pass 2 + n to lua_call: "place" with one extra takes 3, "addVariable" with
  // three takes 5.
  runtime.PushHelper(helper);
  lua_rawgeti(runtime.thread, LUA_REGISTRYINDEX, table);
  runtime.GetStack().PushText(name);
}

// A name such as "__index" is kept, since Lua looks metamethods up by that exact name. Without a
// hook the name is copied unchanged.
std::string Rename(const LuaRuntime& runtime, std::string_view name) {
  return runtime.hooks.rename && !name.starts_with("__") ? runtime.hooks.rename(name) : std::string(name);
}

/// Tells the catalog, if one is recording, of a declaration in the scope `table`.
template <class F>
void Note(const LuaRuntime& runtime, int table, const F& note) {
  // `note` runs only while a catalog records, so work inside it, such as describing a constant, is
  // skipped otherwise.
  if (LuaCatalog* catalog = LuaCatalog::GetRecording())
    note(*catalog, table == runtime.globals ? LuaCatalog::kGlobals : table);
}

/// What the reference shows of the constant on top of the stack.
std::string DescribeConstant(lua_State* thread) {
  // The type is tested before lua_tostring is called, because that function would turn a number on
  // the stack into a string in place.
  switch (lua_type(thread, -1)) {
    case LUA_TNUMBER:
      return Format("number = {0}", lua_tonumber(thread, -1));
    case LUA_TSTRING:
      return Format("string = \"{0}\"", lua_tostring(thread, -1));
    case LUA_TBOOLEAN:
      return Format("boolean = {0}", lua_toboolean(thread, -1) != 0);
    default: {
      const LuaBox* box = LuaBox::At(thread, -1);
      return box ? box->GetTypeName() : luaL_typename(thread, -1);
    }
  }
}

// `target` is the storage in which an overload keeps a pointer, not the object itself, hence the
// pointer to a pointer.
template <class T>
const T* ReadTarget(const void* target) {
  return *static_cast<const T* const*>(target);
}

}  // namespace

// Parameters without a matcher take no script argument and are skipped. Only the optional ones at
// the end count, as a required one resets the count: optional, required, optional, optional gives
// 1, 0, 1, 2.
LuaOverload detail::MakeOverload(int (*call)(LuaStack&, const void*), std::initializer_list<Parameter> parameters) {
  LuaOverload overload{call};
  for (const Parameter& parameter : parameters) {
    if (!parameter.match) continue;
    overload.matchers.push_back(parameter.match);
    overload.optionalCount = parameter.isOptional ? overload.optionalCount + 1 : 0;
  }
  return overload;
}

LuaStack LuaScope::GetStack() const { return runtime_->GetStack(); }

// Opens one name at a time and recurses into the new scope: "A.B" opens "A" here, then "B" inside
// it, whose scope is named "A.B". luaL_ref pops the table that the helper returns and keeps it
// reachable for the scope.
LuaScope LuaScope::OpenModule(std::string_view path) const {
  const auto [name, rest] = SplitOnce(path, '.');
  BeginHelper(*runtime_, "openModule", table_, name);
  lua_call(runtime_->thread, 2, 1);
  const LuaScope module(*runtime_, luaL_ref(runtime_->thread, LUA_REGISTRYINDEX),
                        name_.empty() ? std::string(name) : Format("{0}.{1}", name_, name));
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddModule(scope, name, module.table_); });
  return rest.empty() ? module : module.OpenModule(rest);
}

// Stores a table that already has a reference under `name`. The scope returned is named by `name`
// alone, without the path of its module.
LuaScope LuaScope::Place(std::string_view name, int table) const {
  BeginHelper(*runtime_, "place", table_, name);
  lua_rawgeti(runtime_->thread, LUA_REGISTRYINDEX, table);
  lua_call(runtime_->thread, 3, 0);
  return {*runtime_, table, std::string(name)};
}

LuaScope LuaScope::OpenClass(std::string_view name, const TypeInfo& type) const {
  const int table = runtime_->GetClass(type).table;
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddClass(scope, name, table, &type, true); });
  return Place(name, table);
}

LuaScope LuaScope::OpenClass(std::string_view name, const LuaType& type) const {
  // Only the address of `type` is kept, so it must outlive the runtime's use of it.
  // LuaClass::Class sets the base before it calls this, so LinkBase can see it.
  runtime_->boundTypes[*type.id] = &type;
  runtime_->LinkBase(type);
  const int table = runtime_->GetClass(type).table;
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddClass(scope, name, table, &type, false); });
  return Place(name, table);
}

LuaScope LuaScope::OpenEnum(std::string_view name, const EnumInfo& info) const {
  const LuaScope scope = Place(name, runtime_->GetClass(info).table);
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int parent) { catalog.AddEnum(parent, name, scope.table_, info); });
  // AddConstant pops what PushEnum pushed, so the stack is level after each entry.
  for (const EnumInfo::Entry& entry : info.GetEntries()) {
    GetStack().PushEnum(info, entry.value);
    scope.AddConstant(entry.name);
  }
  LuaOverload intToEnum{.matchers = {&LuaValue<int>::Match}};
  intToEnum.call = [](LuaStack& stack, const void* target) {
    const EnumInfo& info = *ReadTarget<EnumInfo>(target);
    stack.PushEnum(info, stack.ToEnum(1, info));
    return 1;
  };
  // The lambda captures nothing, as `call` is a plain function pointer. The pointer to `info`
  // therefore travels in the overload's storage.
  intToEnum.Store(&info);
  scope.AddFunction("IntToEnum", {intToEnum});
  return scope;
}

void LuaScope::AddConstant(std::string_view name) const {
  lua_State* thread = runtime_->thread;
  // Must come before BeginHelper, which would bury the value that DescribeConstant reads from the
  // top.
  Note(*runtime_, table_,
       [&](LuaCatalog& catalog, int scope) { catalog.AddConstant(scope, name, DescribeConstant(thread)); });
  BeginHelper(*runtime_, "addValue", table_, Rename(*runtime_, name));
  // The helper's function, table and name now lie above the value, which puts it at -4. The call
  // consumes the copy, and the last pop removes the original.
  lua_pushvalue(thread, -4);
  lua_call(thread, 3, 0);
  lua_pop(thread, 1);
}

void LuaScope::AddFunction(std::string_view name, std::initializer_list<LuaOverload> overloads) const {
  runtime_->PushMember({runtime_, name_, std::string(name), LuaMember::Role::Function, overloads});
  AddConstant(name);
  // After AddConstant, whose note of a plain value this one replaces.
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddFunction(scope, name, overloads); });
}

void LuaScope::AddRawFunction(std::string_view name, int (*function)(LuaStack&)) const {
  runtime_->PushRawFunction(name_, name, function);
  AddConstant(name);
  // After AddConstant, whose note of a plain value this one replaces.
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddRawFunction(scope, name); });
}

void LuaScope::AddVariable(std::string_view name, const LuaOverload& getter, const LuaOverload& setter) const {
  // Thrown before anything is pushed, so the stack is unchanged.
  if (table_ == runtime_->globals) throw Error("the variable {0} needs a class or a module", name);
  BeginHelper(*runtime_, "addVariable", table_, Rename(*runtime_, name));
  // True for a getter that takes no arguments, which is a variable that needs no object.
  GetStack().PushBoolean(getter.matchers.empty());
  for (const LuaOverload* accessor : {&getter, &setter}) {
    // A missing accessor is passed as nil, so the helper gets its five arguments for a read-only
    // variable as well.
    accessor->call ? runtime_->PushMember({runtime_, name_, std::string(name), LuaMember::Role::Variable, {*accessor}})
                   : GetStack().PushNil();
  }
  lua_call(runtime_->thread, 5, 0);
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddVariable(scope, name, getter, setter); });
}

void LuaScope::NoteField(std::string_view name) const {
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.MarkField(scope, name); });
}

void LuaScope::AllowFunctions(const std::type_info& signature) const {
  // The permission holds for the whole runtime, not just for this scope.
  runtime_->constructedSignatures.insert(signature);
}

void LuaScope::AddCallbackType(std::string_view name, const std::type_info& signature) const {
  LuaOverload constructor{.isRaw = true};
  constructor.call = [](LuaStack& stack, const void* target) {
    stack.Push(LuaCallback::Construct(stack, *ReadTarget<std::type_info>(target)));
    return 1;
  };
  constructor.Store(&signature);
  AddFunction(name, {constructor});
  AllowFunctions(signature);
  // The reference shows a callback type, not the constructor's function.
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddCallbackType(scope, name, signature); });
}

// In a module "A.B", the name "C" gives the key "A.B.C". A later preload with the same key
// replaces the earlier one. The stored copy of the scope lets `bind` open the name in the same
// table later.
void LuaScope::AddPreload(std::string_view name, const TypeInfo* type, void (*bind)(LuaModule&)) const {
  const std::string key = Format("{0}.{1}", name_, name);
  runtime_->preloads.insert_or_assign(key, LuaRuntime::Preload{LuaModule(*this), bind});
  // Without a TypeInfo no key is recorded for the type, and the preload is found by its key alone.
  if (type) runtime_->preloadKeys[type] = key;
  BeginHelper(*runtime_, "addPreload", table_, name);
  GetStack().PushText(key);
  // The loader captures nothing, so it takes the key from its first argument.
  runtime_->PushRawFunction("", key, [](LuaStack& stack) {
    stack.GetRuntime().RunPreload(stack.Get<std::string>(1));
    return 0;
  });
  lua_call(runtime_->thread, 4, 0);
  Note(*runtime_, table_, [&](LuaCatalog& catalog, int scope) { catalog.AddPreload(scope, name); });
}

}  // namespace tavrine

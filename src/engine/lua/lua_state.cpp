/*
 * Builds a script state on a shared runtime and gives the host its ways in: opening libraries,
 * running chunks, finding functions and tables, and letting go of what scripts dropped. Values
 * pass over Lua's own stack, and the Pop helpers take theirs off its top. Source text goes through
 * a loader to PopChunk, which yields a function or throws, and from there to LuaCall.
 */
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_catalog.h"
#include "engine/lua/runtime.h"
#include "engine/scene/component.h"

extern "C" {
int luaopen_cjson(lua_State*);
int luaopen_cjson_safe(lua_State*);
int luaopen_mime_core(lua_State*);
int luaopen_socket_core(lua_State*);
}

namespace tavrine {
namespace {

constexpr std::string_view kRoutinesCode =
#include "engine/lua/routines.lua.inc"
    ;

// A static inside the function is built at the first call, so an EngineBinding constant can
// register whatever the order in which source files are initialised.
std::vector<void (*)(LuaModule&)>& GetEngineBindings() {
  static std::vector<void (*)(LuaModule&)> bindings;
  return bindings;
}

/// Pops a value into package.loaded or package.preload.
void PopIntoPackages(lua_State* thread, const char* registryKey, const char* name) {
  lua_getfield(thread, LUA_REGISTRYINDEX, registryKey);
  lua_insert(thread, -2);
  lua_setfield(thread, -2, name);
  lua_pop(thread, 1);
}

// Walks the path with one value on the stack: for "A.b" the globals give way to A, and A to b. The
// lookups are raw, so no metamethod runs, and a step into something that is no table carries nil
// onwards.
template <class T>
T FindByPath(LuaStack stack, std::string_view path) {
  lua_State* thread = stack.GetThread();
  lua_pushvalue(thread, LUA_GLOBALSINDEX);
  for (const std::string_view name : Split(path, '.')) {
    stack.PushText(name);
    lua_istable(thread, -2) ? lua_rawget(thread, -2) : (lua_pop(thread, 1), lua_pushnil(thread));
    lua_remove(thread, -2);
  }
  const T found = LuaValue<T>::Match(stack, stack.GetCount()) == LuaMatch::Exact ? T(stack, stack.GetCount()) : T();
  lua_pop(thread, 1);
  return found;
}

/// Pops a compiled chunk, or throws the reason that was pushed in its place.
LuaFunction PopChunk(LuaStack stack, bool isCompiled) {
  const LuaFunction chunk(stack, stack.GetCount());
  const std::string reason = isCompiled ? "" : stack.Get<std::string>(stack.GetCount());
  lua_pop(stack.GetThread(), 1);
  if (!isCompiled) throw LuaError(reason);
  return chunk;
}

// A step that returns 1 waits for the end of the frame, another number for the next frame, and nil
// ends the routine. The function is taken by value, since the coroutine outlives this call.
Routine RunSteps(LuaFunction step) {
  constexpr int kEndOfFrame = 1;
  while (const auto wait = step.Call<std::optional<int>>()) {
    if (*wait == kEndOfFrame) {
      co_await EndOfFrame();
    } else {
      co_await NextFrame();
    }
  }
}

}  // namespace

EngineBinding::EngineBinding(void (*bind)(LuaModule&)) { GetEngineBindings().push_back(bind); }

LuaState::LuaState(LuaHooks hooks) : LuaState(std::make_shared<LuaRuntime>(std::move(hooks))) {}

// The base is initialised before owned_, so it reads `runtime` before the move empties it.
LuaState::LuaState(std::shared_ptr<LuaRuntime> runtime)
    : LuaModule(*runtime, runtime->globals, ""), owned_(std::move(runtime)) {
  Module("Engine").Class<Object>("Object").Variable("name", &Object::GetName, &Object::SetName);
  Module("Engine").Class<EnumInfo>("Enum").RawFunction("ToInt", [](LuaStack& stack) {
    const LuaBox* box = LuaBox::At(stack.GetThread(), 1);
    if (!box || box->holds != LuaBox::Holds::Enum) stack.Refuse(1, "enumeration value");
    stack.PushNumber(box->enumValue);
    return 1;
  });
  BindCallbackOperators(*this);
  BindIntegers(*this);
  // The weak pointer keeps this global hook from holding the runtime alive. Lua splits its count
  // into KiB and remaining bytes: 300 and 12 make 307212. A later LuaState replaces the hook.
  Memory::managedHeap = [weak = std::weak_ptr(owned_)]() -> int64_t {
    const auto runtime = weak.lock();
    if (!runtime) return 0;
    return int64_t{1024} * lua_gc(runtime->thread, LUA_GCCOUNT, 0) + lua_gc(runtime->thread, LUA_GCCOUNTB, 0);
  };
}

LuaState::~LuaState() { owned_->isClosed = true; }

LuaHooks& LuaState::GetHooks() { return owned_->hooks; }
lua_State* LuaState::GetThread() const { return owned_->thread; }

void LuaState::OpenStruct() {
  // A library's own names are not the host's to rename.
  const auto rename = std::exchange(owned_->hooks.rename, nullptr);
  BindStructLibrary(Module("struct"));
  owned_->hooks.rename = rename;
  // With the table in package.loaded, `require` returns it without looking for a file.
  GetStack().Push(GetTable("struct"));
  PopIntoPackages(GetThread(), "_LOADED", "struct");
}

void LuaState::OpenLuaSocket() {
  for (const auto& [name, open] : {std::pair("socket.core", &luaopen_socket_core), {"mime.core", &luaopen_mime_core}}) {
    lua_pushcfunction(GetThread(), open);
    PopIntoPackages(GetThread(), "_PRELOAD", name);
  }
}

void LuaState::OpenCJson() {
  for (const auto& [name, open] : {std::pair("cjson", &luaopen_cjson), {"cjson.safe", &luaopen_cjson_safe}}) {
    lua_pushcfunction(GetThread(), open);
    // Opened at once, where the socket libraries wait for `require`: package.loaded needs the
    // finished module, not its opener.
    lua_call(GetThread(), 0, 1);
    PopIntoPackages(GetThread(), "_LOADED", name);
  }
}

void LuaState::BindEngine() {
  for (const auto bind : GetEngineBindings()) bind(*this);
}

void LuaState::OpenRoutines(const Ref<Behaviour>& host) {
  const auto pushFunction = [&](auto function) {
    owned_->PushMember(
        {owned_.get(), "Routine", "Start", LuaMember::Role::Function, {detail::ToOverload<void>(function)}});
  };
  owned_->routineHost = host;
  // The runtime stores this member, so a plain pointer will do. The host is read at each start, so
  // a later OpenRoutines also changes it for functions bound earlier.
  pushFunction([runtime = owned_.get()](LuaFunction step) { runtime->routineHost->StartRoutine(RunSteps(step)); });
  pushFunction(&Time::GetTime);
  pushFunction(&Clock::GetSeconds);
  owned_->RunEmbedded(kRoutinesCode, "=routines", 3);
  lua_pop(GetThread(), 1);
}

LuaFunction LuaState::Compile(std::string_view code, std::string_view chunkName) {
  return PopChunk(GetStack(),
                  luaL_loadbuffer(GetThread(), code.data(), code.size(), Format("={0}", chunkName).c_str()) == 0);
}

void LuaState::DoFile(std::string_view fileName) {
  LuaCall(PopChunk(GetStack(), owned_->LoadFile(fileName))).Finish<void>(LuaCall::OnError::Throw);
}

void LuaState::ShowChunkAsFile(std::string_view chunkName, std::string_view fileName) {
  owned_->chunkFiles[std::string(chunkName)] = fileName;
}

LuaFunction LuaState::GetFunction(std::string_view path, bool logMiss) const {
  const auto function = FindByPath<LuaFunction>(GetStack(), path);
  if (!function && logMiss) owned_->Log(LogLevel::Warning, Format("Lua function {0} not exists", path));
  return function;
}

LuaTable LuaState::GetTable(std::string_view path) const { return FindByPath<LuaTable>(GetStack(), path); }

// The name is a single key, even with dots in it, and must lie below the value for lua_rawset.
void LuaState::PopIntoGlobal(std::string_view name) {
  GetStack().PushText(name);
  lua_insert(GetThread(), -2);
  lua_rawset(GetThread(), LUA_GLOBALSINDEX);
}

void LuaState::SetGlobalFunction(std::string_view name, int (*function)(LuaStack&)) {
  if (LuaCatalog* catalog = LuaCatalog::GetRecording()) catalog->AddRawFunction(LuaCatalog::kGlobals, name);
  owned_->PushRawFunction("", name, function);
  PopIntoGlobal(name);
}

void LuaState::RefuseUnconstructedCallbacks() { owned_->isFactoryOnly = true; }

void LuaState::Collect() {
  // A destructor that runs here may destroy this LuaState, so the copy keeps the runtime alive.
  // Instances go first, so that references dropped by their destructors are freed in the same
  // step.
  const auto runtime = owned_;
  runtime->ReleaseInstances();
  runtime->ReleaseReferences();
}

void LuaState::CollectGarbage() {
  Collect();
  // Protected, since a script's finaliser may fail.
  LuaCall(Compile("collectgarbage()", "collect")).Finish<void>(LuaCall::OnError::Report);
  // Finalisers only queue their instances, so a second pass is needed to destroy them.
  Collect();
}

int LuaState::GetHeapKilobytes() const { return lua_gc(GetThread(), LUA_GCCOUNT, 0); }

}  // namespace tavrine

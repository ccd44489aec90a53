#pragma once

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/lua/lua_class.h"

namespace tavrine {

class Behaviour;

/// Where the host has a say. Each may be left empty.
struct LuaHooks {
  /// The name under which a function or variable is registered.
  Callback<std::string(std::string_view name)> rename;
  /// Answers every `require` and file run, once each, with a name such as "lib/startup.lua". The bytes are compiled
  /// before anything else happens. Without it, no file is found.
  Callback<std::optional<ByteView>(std::string_view fileName)> readFile;
  /// A called function or callback failed. It may throw; by default it throws the error.
  Callback<void(const LuaError&)> callFailed;
  /// An exception of a bound member is about to become a script error.
  Callback<void(const std::exception&)> memberFailed;
  /// By default the engine log.
  Log::Sink log;
};

/// One Lua state, and as a module its table of globals. Main thread only. It may be destroyed from inside a script
/// call: references to it die at once, and it closes when that call has returned.
class LuaState : public LuaModule {
 public:
  /// Has Lua's own libraries, "bit" among them, the value types, and `Engine.Object` with its `name`.
  explicit LuaState(LuaHooks hooks = {});
  LuaState(const LuaState&) = delete;
  ~LuaState();

  LuaHooks& GetHooks();
  /// For the few functions that are written against the Lua C API.
  lua_State* GetThread() const;

  void OpenStruct();
  /// Preloads "socket.core" and "mime.core".
  void OpenLuaSocket();
  /// "cjson" and "cjson.safe".
  void OpenCJson();
  /// Every class of the engine; see EngineBinding.
  void BindEngine();
  /// `Engine.Routine`, whose routines run on `host` and end with it.
  void OpenRoutines(const Ref<Behaviour>& host);

  /// Runs nothing of it. Throws LuaError, which names the chunk and the line, when it does not compile.
  LuaFunction Compile(std::string_view code, std::string_view chunkName);
  /// Both throw LuaError when the chunk is missing, does not compile or fails.
  void DoFile(std::string_view fileName);
  template <class R = void>
  R DoString(std::string_view code, std::string_view chunkName = "chunk") {
    return LuaCall(Compile(code, chunkName)).Finish<R>(LuaCall::OnError::Throw);
  }

  /// Where a script compiled a file's text under a chunk name of its own, such as a module's name: errors that reach
  /// the host name the file instead, as in "game/bubble.lua:21:". Scripts still see the chunk under its own name.
  void ShowChunkAsFile(std::string_view chunkName, std::string_view fileName);

  /// By a path such as "A.b"; none unless the value is of that kind.
  LuaFunction GetFunction(std::string_view path, bool logMiss = false) const;
  LuaTable GetTable(std::string_view path) const;
  /// Under exactly that name.
  template <class T>
  void SetGlobal(std::string_view name, const T& value) {
    GetStack().Push(value);
    PopIntoGlobal(name);
  }
  void SetGlobalFunction(std::string_view name, int (*function)(LuaStack&));

  /// From now on a script's plain function becomes a callback only of a type that has a constructor in this state;
  /// for any other type it is refused with "Delegate {0} not register".
  void RefuseUnconstructedCallbacks();
  /// Lets go of the references that were dropped, and of the objects that scripts dropped, since the last step.
  void Collect();
  /// A full garbage collection.
  void CollectGarbage();
  /// The collector's count: the heap in use, in KiB.
  int GetHeapKilobytes() const;

 private:
  explicit LuaState(std::shared_ptr<LuaRuntime> runtime);
  void PopIntoGlobal(std::string_view name);

  std::shared_ptr<LuaRuntime> owned_;
};

/// Adds one engine folder's classes to LuaState::BindEngine; meant for a constant at namespace scope. It is given the
/// table of globals.
struct EngineBinding {
  explicit EngineBinding(void (*bind)(LuaModule& lua));
};

}  // namespace tavrine

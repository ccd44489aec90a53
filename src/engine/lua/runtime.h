#pragma once

#include <deque>
#include <lua.hpp>
#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/lua/lua_state.h"

// The inside of a Lua state. Only this folder includes it.
namespace tavrine {

/// The userdata behind every host value. Scripts can swap metatables, so it says itself what it holds.
struct LuaBox {
  enum class Holds { Object, Instance, Enum };

  /// Null for any other value, and for a box that has been finalised.
  static LuaBox* At(lua_State* thread, int index) {
    auto* box = static_cast<LuaBox*>(lua_touserdata(thread, index));
    return box && lua_objlen(thread, index) == sizeof(LuaBox) && box->self == box ? box : nullptr;
  }

  std::string GetTypeName() const;

  Holds holds;
  /// A TypeInfo, a LuaType or an EnumInfo.
  const void* type;
  Handle object;
  std::shared_ptr<void> instance;
  int enumValue = 0;
  const LuaBox* self = nullptr;
};

/// A bound member was given a value of the wrong kind.
struct LuaArgumentError : Error {
  LuaArgumentError(int index, const std::string& message, bool isDestroyed = false)
      : Error(message), index(index), isDestroyed(isDestroyed) {}

  int index;
  bool isDestroyed;
};

/// Registry references whose holders are gone. Any thread adds to it.
struct LuaReleases {
  std::mutex mutex;
  std::vector<int> references;
};

struct LuaMember {
  enum class Role { Function, Variable };

  LuaRuntime* runtime;
  std::string scope, name;
  Role role;
  std::vector<LuaOverload> overloads;
};

class LuaRuntime : public std::enable_shared_from_this<LuaRuntime> {
 public:
  /// Registry references.
  struct Class {
    int table, metatable;
  };
  struct Preload {
    LuaModule module;
    void (*bind)(LuaModule&);
  };
  using BridgeKey = std::tuple<const void*, const void*, bool>;

  explicit LuaRuntime(LuaHooks hooks);
  ~LuaRuntime();

  LuaStack GetStack() { return LuaStack(thread, *this); }
  void Log(LogLevel level, std::string_view text) const;
  /// Runs embedded code with the `argumentCount` values on top of the stack, and leaves one result.
  void RunEmbedded(std::string_view code, const char* name, int argumentCount);
  /// Pushes a function of classes.lua.
  void PushHelper(const char* name);
  /// Pushes the member's function: its fast path, where the binding asked for one, with the ordinary one behind it.
  void PushMember(LuaMember member);
  void PushRawFunction(std::string_view scope, std::string_view name, int (*function)(LuaStack&));
  /// Pushes the compiled file, or the reason why there is none.
  bool LoadFile(std::string_view fileName);

  /// Each is made, with its bases, when first needed.
  const Class& GetClass(const TypeInfo& type);
  const Class& GetClass(const LuaType& type);
  const Class& GetClass(const EnumInfo& info);
  /// Links the class to its base, which may have become known only now.
  void LinkBase(const LuaType& type);
  /// Runs the binding of that name if it is still put off.
  void RunPreload(const std::string& key);
  /// Pushes a new userdata.
  void PushBox(lua_State* onto, LuaBox box);

  void ReleaseReferences();
  void ReleaseInstances();

  LuaHooks hooks;
  /// The coroutine that is calling the host, or else the main thread.
  lua_State* thread;
  bool isClosed = false;
  int callDepth = 0;
  Ref<Behaviour> routineHost;

  // Registry references.
  int globals, errorHandler;
  /// Weak: the userdata of each engine object by its id, and of each shared object by its negated address.
  int identities;
  /// The TypeInfo of each class table.
  int typesByTable;
  std::array<int, 6> shapeMetatables;
  /// Those of fast.lua: weak tables of the objects' handles by userdata, and of the userdata by handle.
  int fastHandles = 0, fastBoxes = 0;

  /// The files that the error handler names in place of chunks that scripts compiled from strings, by chunk name.
  std::map<std::string, std::string> chunkFiles;
  std::map<std::pair<const EnumInfo*, int>, int> enumValues;
  std::unordered_map<std::type_index, const LuaType*> boundTypes;
  std::map<std::string, Preload> preloads;
  std::unordered_map<const TypeInfo*, std::string> preloadKeys;
  std::map<BridgeKey, std::weak_ptr<const LuaBridge>> bridges;
  /// The callback types that have a constructor in this state. Once `isFactoryOnly`, a plain function becomes a
  /// callback of those types only, as the client's factory wants; a bare state takes it for any.
  std::unordered_set<std::type_index> constructedSignatures;
  bool isFactoryOnly = false;
  size_t bridgePruneSize = 64;
  const std::shared_ptr<LuaReleases> releases = std::make_shared<LuaReleases>();

 private:
  static int Finalize(lua_State* thread);
  void OpenFastPath();
  /// Replaces the member's ordinary function on top of the stack with its fast path.
  void WrapFast(const LuaMember& member);
  /// Lets the fast path forget the finalised userdata at index 1.
  void ForgetFast(lua_State* onto) const;
  /// `name` is what a script's mistake with its instances calls the class.
  const Class& MakeClass(const void* type, const Class* base, std::string_view name);

  lua_State* const mainThread_;
  int helpers_, fastHelpers_ = 0;
  std::unordered_map<const void*, Class> classes_;
  std::deque<LuaMember> members_;
  /// Their destructors wait for a collection step, since a finaliser can run inside any allocation.
  std::vector<std::shared_ptr<void>> droppedInstances_;
};

/// Whether the overload can be called with that many arguments.
bool Takes(const LuaOverload& overload, int count);

/// With the member as its upvalue: raises what its fast path caught as the member's script error.
int RaiseFastFailure(lua_State* thread);

/// A class's name without its namespace.
std::string GetDisplayName(const std::type_info& type);

// What every state has from the start.
void BindCallbackOperators(LuaModule& lua);
void BindIntegers(LuaModule& lua);
void BindStructLibrary(LuaModule library);

}  // namespace tavrine

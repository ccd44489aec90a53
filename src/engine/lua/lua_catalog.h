#pragma once

#include <map>
#include <span>

#include "engine/lua/lua_overload.h"

namespace tavrine {

/// What the bindings declare, as they declare it: every module, class and enumeration that one Lua state is given, with
/// their members, signatures, bases and values. While a catalog lives it records the declarations of every state, so
/// make one, then the state, bind everything and require what is put off. `Write` gives the script reference.
class LuaCatalog {
 public:
  /// Stands for the table of globals where a scope's table is asked for.
  static constexpr int kGlobals = -1000;

  LuaCatalog();
  LuaCatalog(const LuaCatalog&) = delete;
  ~LuaCatalog();

  /// The catalog that is recording, or null.
  static LuaCatalog* GetRecording();

  /// The reference in Markdown: a section for each module, class and enumeration, in the order of their paths, and the
  /// members of each in the order of their names. The same bindings give the same text.
  std::string Write() const;
  /// Each member's path ("Engine.Transform.Find"), sorted; a class that is placed twice has its members under each.
  std::vector<std::string> ListMembers() const;
  /// How many modules, classes and enumerations, and how many members they have.
  std::pair<int, int> Count() const;

  // What LuaScope reports. A scope is given as its registry reference, or kGlobals.
  void AddModule(int parent, std::string_view name, int table);
  /// A TypeInfo for an engine object, otherwise a LuaType.
  void AddClass(int parent, std::string_view name, int table, const void* type, bool isEngineObject);
  void AddEnum(int parent, std::string_view name, int table, const EnumInfo& info);
  void AddFunction(int scope, std::string_view name, std::span<const LuaOverload> overloads);
  void AddRawFunction(int scope, std::string_view name);
  void AddVariable(int scope, std::string_view name, const LuaOverload& getter, const LuaOverload& setter);
  void MarkField(int scope, std::string_view name);
  /// `value` is what the reference shows of it, such as "integer = 4".
  void AddConstant(int scope, std::string_view name, std::string value);
  void AddCallbackType(int scope, std::string_view name, const std::type_info& signature);
  void AddPreload(int scope, std::string_view name);

 private:
  struct Member;
  struct Scope;
  class Writer;

  Scope& MakeScope(const std::string& path);
  Member* Add(int scope, std::string_view name, Member member);
  Scope& At(int table);
  std::string PathOf(int table) const;

  std::vector<std::unique_ptr<Scope>> scopes_;
  /// Every path, a class's second ones too.
  std::map<std::string, Scope*> byPath_;
  /// Of a class or enumeration: the scope of each identity.
  std::map<const void*, Scope*> byIdentity_;
  std::map<int, Scope*> byTable_;
  /// Those that are bound when a script requires them or first meets one of their objects.
  std::vector<std::string> putOff_;
};

}  // namespace tavrine

#include "engine/lua/lua_catalog.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <typeindex>

#include "engine/base/containers.h"
#include "engine/base/text.h"
#include "engine/lua/runtime.h"

namespace tavrine {
namespace {

LuaCatalog* recording = nullptr;

struct CallbackSignatures {
  std::mutex mutex;
  std::map<std::type_index, LuaTypeNote (*)()> notes;
};

CallbackSignatures& GetCallbackSignatures() {
  static CallbackSignatures signatures;
  return signatures;
}

std::string JoinPath(std::string_view parent, std::string_view name) {
  return parent.empty() ? std::string(name) : Format("{0}.{1}", parent, name);
}

/// Case aside first, so that "Engine.audio" sorts beside "Engine.Audio".
bool ComesBefore(std::string_view a, std::string_view b) {
  const std::string lowerA = ToLower(a), lowerB = ToLower(b);
  return lowerA != lowerB ? lowerA < lowerB : a < b;
}

/// A member's line in the reference.
struct Row {
  std::string name, kind, type;
};

}  // namespace

const std::type_info& detail::NoteCallbackSignature(const std::type_info& signature, LuaTypeNote (*note)()) {
  CallbackSignatures& signatures = GetCallbackSignatures();
  const std::scoped_lock lock(signatures.mutex);
  signatures.notes.try_emplace(signature, note);
  return signature;
}

struct LuaCatalog::Member {
  enum class Kind { Function, RawFunction, Variable, Constant, CallbackType };
  struct Form {
    LuaSignatureNote (*note)();
    int optionalCount;
  };

  Kind kind;
  /// A function's overloads, or a variable's getter and then its setter.
  std::vector<Form> forms;
  bool hasSetter = false;
  bool isField = false;
  std::string value;
  const std::type_info* signature = nullptr;
};

struct LuaCatalog::Scope {
  enum class Kind { Module, Class, Enum };

  Kind kind = Kind::Module;
  /// A class may be placed under several; the first in order is the one that the reference uses.
  std::set<std::string, decltype(&ComesBefore)> paths{&ComesBefore};
  const void* identity = nullptr;
  bool isEngineObject = false;
  std::map<std::string, Member> members;

  /// A module that holds nothing is only a step of the paths below it.
  bool IsListed() const { return kind != Kind::Module || !members.empty(); }
};

LuaCatalog::LuaCatalog() {
  if (recording) throw Error("another catalog is recording");
  recording = this;
  byTable_[kGlobals] = &MakeScope("");
}

LuaCatalog::~LuaCatalog() { recording = nullptr; }

LuaCatalog* LuaCatalog::GetRecording() { return recording; }

LuaCatalog::Scope& LuaCatalog::MakeScope(const std::string& path) {
  Scope& scope = *scopes_.emplace_back(std::make_unique<Scope>());
  scope.paths.insert(path);
  byPath_[path] = &scope;
  return scope;
}

LuaCatalog::Scope& LuaCatalog::At(int table) {
  Scope* const* scope = FindValue(byTable_, table);
  if (!scope) throw Error("a binding reached a table that the catalog has not seen");
  return **scope;
}

std::string LuaCatalog::PathOf(int table) const {
  Scope* const* scope = FindValue(byTable_, table);
  return scope ? *(*scope)->paths.begin() : "";
}

void LuaCatalog::AddModule(int parent, std::string_view name, int table) {
  const std::string path = JoinPath(PathOf(parent), name);
  Scope* const* known = FindValue(byPath_, path);
  byTable_[table] = known ? *known : &MakeScope(path);
}

void LuaCatalog::AddClass(int parent, std::string_view name, int table, const void* type, bool isEngineObject) {
  const std::string path = JoinPath(PathOf(parent), name);
  Scope*& scope = byIdentity_[type];
  Scope* const* found = FindValue(byPath_, path);
  Scope* placed = found ? *found : nullptr;
  if (!scope && placed && !placed->identity) {
    // What was opened as a module under that path becomes the class.
    scope = placed;
  } else if (!scope) {
    scope = &MakeScope(path);
  } else if (placed && placed != scope) {
    scope->members.merge(placed->members);
    for (auto& [key, entry] : byTable_) entry = entry == placed ? scope : entry;
  }
  scope->kind = Scope::Kind::Class;
  scope->identity = type;
  scope->isEngineObject = isEngineObject;
  scope->paths.insert(path);
  byPath_[path] = scope;
  byTable_[table] = scope;
}

void LuaCatalog::AddEnum(int parent, std::string_view name, int table, const EnumInfo& info) {
  AddClass(parent, name, table, &info, false);
  byIdentity_.at(&info)->kind = Scope::Kind::Enum;
}

LuaCatalog::Member* LuaCatalog::Add(int scope, std::string_view name, Member member) {
  return &(At(scope).members[std::string(name)] = std::move(member));
}

void LuaCatalog::AddFunction(int scope, std::string_view name, std::span<const LuaOverload> overloads) {
  Member member{.kind = Member::Kind::Function};
  for (const LuaOverload& overload : overloads) {
    if (!overload.note) member.kind = Member::Kind::RawFunction;
    member.forms.push_back({overload.note, overload.optionalCount});
  }
  Add(scope, name, std::move(member));
}

void LuaCatalog::AddRawFunction(int scope, std::string_view name) {
  Add(scope, name, {.kind = Member::Kind::RawFunction});
}

void LuaCatalog::AddVariable(int scope, std::string_view name, const LuaOverload& getter, const LuaOverload& setter) {
  Member member{.kind = Member::Kind::Variable, .forms = {{getter.note, 0}}, .hasSetter = setter.call != nullptr};
  if (member.hasSetter) member.forms.push_back({setter.note, 0});
  Add(scope, name, std::move(member));
}

void LuaCatalog::MarkField(int scope, std::string_view name) { At(scope).members.at(std::string(name)).isField = true; }

void LuaCatalog::AddConstant(int scope, std::string_view name, std::string value) {
  Add(scope, name, {.kind = Member::Kind::Constant, .value = std::move(value)});
}

void LuaCatalog::AddCallbackType(int scope, std::string_view name, const std::type_info& signature) {
  Add(scope, name, {.kind = Member::Kind::CallbackType, .signature = &signature});
}

void LuaCatalog::AddPreload(int scope, std::string_view name) { putOff_.push_back(JoinPath(PathOf(scope), name)); }

/// Resolves the notes against the scopes and writes them.
class LuaCatalog::Writer {
 public:
  explicit Writer(const LuaCatalog& catalog) : catalog_(catalog) {
    for (const auto& scope : catalog.scopes_) {
      for (const auto& [name, member] : scope->members) {
        for (const Member::Form& form : member.forms) {
          if (form.note) Learn(notes_.emplace(form.note, form.note()).first->second);
        }
      }
      // A class that only a callback type's signature names is found by its C++ name, if that is unique.
      if (scope->kind == Scope::Kind::Class) {
        const auto [place, isNew] = byCppName_.emplace(CppName(*scope), scope.get());
        if (!isNew && place->second != scope.get()) place->second = nullptr;
      }
    }
    std::erase_if(byCppName_, [](const auto& entry) { return !entry.second; });
  }

  const LuaSignatureNote& Note(LuaSignatureNote (*note)()) const { return notes_.at(note); }

  /// The scope of a class's identity, or null.
  const Scope* Resolve(const LuaTypeNote& note) const {
    const void* identity = note.identity;
    if (!identity && note.pointer) {
      const void* const* learnt = FindValue(identities_, std::type_index(*note.pointer));
      identity = learnt ? *learnt : nullptr;
    }
    Scope* const* scope = identity ? FindValue(catalog_.byIdentity_, identity) : nullptr;
    if (!scope && note.pointer) scope = FindValue(byCppName_, Unpointed(*note.pointer));
    return scope ? *scope : nullptr;
  }

  std::string NameOf(const LuaTypeNote& note) const {
    using Kind = LuaTypeNote::Kind;
    std::string name;
    switch (note.kind) {
      case Kind::Plain:
        return note.name;
      case Kind::Class:
      case Kind::Enum:
        name = UnboundName(note);
        break;
      case Kind::List:
        name = NameOf(note.inner[0]);
        name = note.inner[0].kind == Kind::Function ? Format("({0})[]", name) : name + "[]";
        break;
      case Kind::Map:
        name = Format("table<{0}, {1}>", NameOf(note.inner[0]), NameOf(note.inner[1]));
        break;
      case Kind::Function:
        return Format("fun({0}){1}", Names(note.inner), note.results.empty() ? "" : ": " + Names(note.results));
    }
    return note.isNullable ? name + "?" : name;
  }

  std::string Names(const std::vector<LuaTypeNote>& notes, size_t from = 0, int optionalCount = 0) const {
    std::string text;
    const size_t firstOptional = notes.size() - std::min<size_t>(optionalCount, notes.size() - from);
    for (size_t i = from; i < notes.size(); ++i) {
      if (i == firstOptional) text += i == from ? "[" : " [";
      if (i > from) text += ", ";
      text += NameOf(notes[i]);
    }
    return firstOptional < notes.size() ? text + "]" : text;
  }

  /// An object of the class or of one of its bases. An engine object that may be nil, or be destroyed, is an argument
  /// like any other, as in `Object.Exists(object)`.
  bool IsSelf(const Scope& scope, const LuaTypeNote& note) const {
    const bool isObject = note.kind == LuaTypeNote::Kind::Class && !(note.isNullable && note.isEngineObject);
    const Scope* of = isObject ? Resolve(note) : nullptr;
    if (!of || scope.kind != Scope::Kind::Class || of->isEngineObject != scope.isEngineObject) return false;
    if (scope.isEngineObject) {
      return static_cast<const TypeInfo*>(scope.identity)->IsA(*static_cast<const TypeInfo*>(of->identity));
    }
    for (auto type = static_cast<const LuaType*>(scope.identity); type; type = type->base) {
      if (type == of->identity) return true;
    }
    return false;
  }

  /// The nearest bound base class.
  const Scope* BaseOf(const Scope& scope) const {
    if (scope.kind != Scope::Kind::Class) return nullptr;
    if (scope.isEngineObject) {
      for (auto type = static_cast<const TypeInfo*>(scope.identity)->GetBase(); type; type = type->GetBase()) {
        if (const auto found = FindValue(catalog_.byIdentity_, type)) return *found;
      }
      return nullptr;
    }
    for (auto type = static_cast<const LuaType*>(scope.identity)->base; type; type = type->base) {
      if (const auto found = FindValue(catalog_.byIdentity_, type)) return *found;
    }
    return nullptr;
  }

  /// An engine object's C++ name is its short one.
  static std::string CppName(const Scope& scope) {
    if (scope.kind == Scope::Kind::Enum) return std::string(static_cast<const EnumInfo*>(scope.identity)->GetName());
    if (scope.isEngineObject) return std::string(static_cast<const TypeInfo*>(scope.identity)->GetShortName());
    std::string name = GetDisplayName(*static_cast<const LuaType*>(scope.identity)->id);
    // The allocator says nothing to scripts.
    const size_t allocator = name.find(", std::allocator<");
    return allocator == name.npos ? name : name.substr(0, allocator) + ">";
  }

  /// The heading of the scope under one of its paths, what it is, and, under its first path, its values and members.
  std::string WriteSection(const std::string& path, const Scope& scope) const {
    const std::string& firstPath = *scope.paths.begin();
    std::vector<std::string> facts;
    if (scope.kind == Scope::Kind::Module) facts.push_back(path.empty() ? "the globals" : "module");
    if (scope.kind == Scope::Kind::Class) facts.push_back(scope.isEngineObject ? "engine object" : "class");
    if (scope.kind == Scope::Kind::Enum) facts.push_back("enumeration");
    const std::string cppName = scope.kind == Scope::Kind::Module ? path : CppName(scope);
    if (path != cppName && !path.ends_with("." + cppName)) facts.push_back(Format("C++ `{0}`", cppName));
    if (const Scope* base = BaseOf(scope)) facts.push_back(Format("base `{0}`", *base->paths.begin()));
    if (firstPath != path) facts.push_back(Format("the same as `{0}`", firstPath));
    if (std::ranges::find(catalog_.putOff_, path) != catalog_.putOff_.end()) {
      facts.push_back("bound when required or first met");
    }
    std::string text =
        Format("\n### {0}\n\n{1}\n", path.empty() ? "Globals" : Format("`{0}`", path), Join(facts, ", "));
    return firstPath == path ? text + WriteMembers(scope) : text;
  }

 private:
  /// An enumeration's values, then a table of the members that are not values, by name.
  std::string WriteMembers(const Scope& scope) const {
    std::string text;
    std::set<std::string_view> valueNames;
    if (scope.kind == Scope::Kind::Enum) {
      std::vector<std::string> values;
      for (const EnumInfo::Entry& entry : static_cast<const EnumInfo*>(scope.identity)->GetEntries()) {
        values.push_back(Format("`{0}` = {1}", entry.name, entry.value));
        valueNames.insert(entry.name);
      }
      text += Format("\nValues: {0}.\n", Join(values, ", "));
    }
    std::vector<std::pair<std::string, Row>> rows;
    for (const auto& [name, member] : scope.members) {
      if (!valueNames.contains(name) && !(scope.kind == Scope::Kind::Enum && name == "IntToEnum")) {
        rows.emplace_back(name, Describe(scope, name, member));
      }
    }
    if (rows.empty()) return text;
    std::ranges::sort(rows, [](const auto& a, const auto& b) { return ComesBefore(a.first, b.first); });
    text += "\n| member | kind | type |\n|---|---|---|\n";
    for (const auto& [name, row] : rows) text += Format("| {0} | {1} | {2} |\n", row.name, row.kind, row.type);
    return text;
  }

  Row Describe(const Scope& scope, const std::string& name, const Member& member) const {
    Row row;
    switch (member.kind) {
      case Member::Kind::Function:
        row = DescribeFunction(scope, member, name);
        break;
      case Member::Kind::RawFunction:
        row = {.kind = name.starts_with("__") ? "metamethod" : "function", .type = "`(...)`"};
        break;
      case Member::Kind::Variable:
        row = DescribeVariable(member);
        break;
      case Member::Kind::Constant:
        row = {.kind = "constant", .type = Format("`{0}`", member.value)};
        break;
      case Member::Kind::CallbackType: {
        const auto& signatures = GetCallbackSignatures();
        const auto note = FindValue(signatures.notes, std::type_index(*member.signature));
        row = {.kind = "callback type",
               .type = Format("`{0}`", note ? NameOf((*note)()) : GetDisplayName(*member.signature))};
        break;
      }
    }
    row.name = Format("`{0}`", name);
    return row;
  }

  Row DescribeFunction(const Scope& scope, const Member& member, std::string_view name) const {
    Row row{.kind = name.starts_with("__") ? "metamethod" : scope.kind == Scope::Kind::Class ? "static" : "function"};
    // A method only if every form takes the object first, so that `Material.New(material)` shows its argument.
    const bool isMethod = std::ranges::all_of(member.forms, [&](const Member::Form& form) {
      const LuaSignatureNote& note = Note(form.note);
      return !note.parameters.empty() && IsSelf(scope, note.parameters[0]);
    });
    if (isMethod && !name.starts_with("__")) row.kind = "method";
    std::vector<std::string> forms;
    for (const Member::Form& form : member.forms) {
      const LuaSignatureNote& note = Note(form.note);
      std::string text = Format("`({0})", Names(note.parameters, isMethod ? 1 : 0, form.optionalCount));
      if (!note.results.empty()) text += " → " + Names(note.results);
      forms.push_back(text + "`");
    }
    row.type = Join(forms, "<br>");
    return row;
  }

  /// An event is a variable whose setter takes a function but whose getter gives none.
  Row DescribeVariable(const Member& member) const {
    const LuaSignatureNote& getter = Note(member.forms[0].note);
    const LuaSignatureNote* setter = member.hasSetter ? &Note(member.forms[1].note) : nullptr;
    const bool isEvent = setter && !setter->parameters.empty() &&
                         setter->parameters.back().kind == LuaTypeNote::Kind::Function &&
                         getter.results.at(0).kind != LuaTypeNote::Kind::Function;
    const LuaTypeNote& value = isEvent ? setter->parameters.back() : getter.results.at(0);
    std::string kind = isEvent ? "event" : member.isField ? "field" : "property";
    if (getter.parameters.empty()) kind = "static " + kind;
    if (!setter) kind += ", read-only";
    return Row{.kind = kind, .type = Format("`{0}`", NameOf(value))};
  }

  /// Classes in a callback type's signature are known by their pointers alone.
  void Learn(const LuaSignatureNote& signature) {
    for (const auto* notes : {&signature.parameters, &signature.results}) {
      for (const LuaTypeNote& note : *notes) Learn(note);
    }
  }
  void Learn(const LuaTypeNote& note) {
    if (note.pointer && note.identity) identities_.emplace(*note.pointer, note.identity);
    for (const auto* notes : {&note.inner, &note.results}) {
      for (const LuaTypeNote& inner : *notes) Learn(inner);
    }
  }

  std::string UnboundName(const LuaTypeNote& note) const {
    if (const Scope* scope = Resolve(note)) return *scope->paths.begin();
    if (note.kind == LuaTypeNote::Kind::Enum) {
      return std::string(static_cast<const EnumInfo*>(note.identity)->GetName());
    }
    if (note.identity && note.isEngineObject) return std::string(static_cast<const TypeInfo*>(note.identity)->name);
    if (note.identity) return GetDisplayName(*static_cast<const LuaType*>(note.identity)->id);
    return Unpointed(*note.pointer);
  }

  static std::string Unpointed(const std::type_info& pointer) {
    std::string name = GetDisplayName(pointer);
    return name.ends_with('*') ? name.substr(0, name.size() - 1) : name;
  }

  const LuaCatalog& catalog_;
  std::map<LuaSignatureNote (*)(), LuaSignatureNote> notes_;
  std::map<std::type_index, const void*> identities_;
  std::map<std::string, Scope*> byCppName_;
};

std::string LuaCatalog::Write() const {
  const Writer writer(*this);
  std::map<std::string, const Scope*, decltype(&ComesBefore)> sorted(&ComesBefore);
  for (const auto& [path, scope] : byPath_) {
    if (scope->IsListed()) sorted.emplace(path, scope);
  }
  const auto [scopeCount, memberCount] = Count();
  std::string text = Format("{0} modules, classes and enumerations with {1} members.\n", scopeCount, memberCount);
  for (const auto& [path, scope] : sorted) text += writer.WriteSection(path, *scope);
  return text;
}

std::vector<std::string> LuaCatalog::ListMembers() const {
  std::vector<std::string> members;
  for (const auto& [path, scope] : byPath_) {
    for (const auto& [name, member] : scope->members) members.push_back(JoinPath(path, name));
  }
  std::ranges::sort(members);
  return members;
}

std::pair<int, int> LuaCatalog::Count() const {
  int scopes = 0, members = 0;
  for (const auto& scope : scopes_) {
    if (!scope->IsListed()) continue;
    ++scopes;
    members += static_cast<int>(scope->members.size());
  }
  return {scopes, members};
}

}  // namespace tavrine

#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/callback.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/ref.h"

namespace tavrine {

class FieldReader;
class FieldWriter;
class Value;

/// Defined in declaration.h, which only the source file of a declared class includes.
template <class T>
class Declaration;

/// The stored fields of a class or record, in declared order.
class FieldList {
 public:
  /// What can be done to a field of one C++ type.
  struct Operations {
    void (*read)(void* field, const Value&, FieldReader&);
    Value (*write)(const void* field, FieldWriter&);
    void (*copy)(const void* from, void* to);
  };
  struct Field {
    std::string_view name;
    ptrdiff_t offset;
    const Operations* operations;
  };

  void Add(const Field& field) { fields_.push_back(field); }
  /// Absent fields stay as they are. Throws DataError, naming the field.
  void Read(void* owner, const Value& record, FieldReader& reader) const;
  Value Write(const void* owner, FieldWriter& writer) const;
  void Copy(const void* from, void* to) const;

 private:
  std::vector<Field> fields_;
};

/// What content may pass to an operation that it calls by name.
using OperationArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

/// The run-time description of one class of engine object. Its address is its identity.
struct TypeInfo {
  struct Operation {
    std::string_view name;
    Callback<void(Object&, const OperationArg&)> call;
  };
  /// Which steps a behaviour overrides; it costs nothing for the others.
  struct Steps {
    bool start = false, fixed = false, frame = false, late = false;
    StepPlace place = StepPlace::Shared;
  };

  /// By full name; null when there is none.
  static const TypeInfo* Find(std::string_view name);
  /// Adds a type that starts with everything its base has.
  static TypeInfo& Define(std::string_view name, const TypeInfo* base);

  bool IsA(const TypeInfo& other) const {
    return other.lineage.size() <= lineage.size() && lineage[other.lineage.size() - 1] == &other;
  }
  const TypeInfo* GetBase() const { return lineage.size() > 1 ? lineage[lineage.size() - 2] : nullptr; }
  /// The name without its namespace.
  std::string_view GetShortName() const { return name.substr(name.rfind('.') + 1); }
  /// Throws Error for an abstract class.
  Object* Create() const;

  std::string_view name;
  /// From Object down to this type.
  std::vector<const TypeInfo*> lineage;
  Object* (*construct)() = nullptr;
  FieldList fields;
  std::vector<Operation> operations;
  std::vector<const TypeInfo& (*)()> requirements;
  Steps steps;
};

}  // namespace tavrine

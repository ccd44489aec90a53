#pragma once

#include <optional>

#include "core/utility/asset_id.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"

namespace tavrine {

enum class UIVariableType { Boolean, Integer, Float, String, Asset };

/// A named value of a UI template; `type` says which of the value fields counts.
struct UIVariable {
  static void Declare(Declaration<UIVariable>& type);

  std::string name;
  UIVariableType type = UIVariableType::Boolean;
  bool booleanValue = false;
  int64_t integerValue = 0;
  float floatValue = 0;
  std::string stringValue;
  AssetID assetValue;
  Action OnValueChanged, OnValueInitialized;
};

/// Holds a template's variables. On waking it initialises the binds on and below its object, leaving those under
/// another table to that one.
class UIVariableTable : public Behaviour {
  TAVRINE_OBJECT(UIVariableTable, Behaviour)
 public:
  /// Built on first use; that call throws Error for a repeated name.
  const StringMap<UIVariable*>& GetLookup();
  /// Null when there is none. The variable lives as long as the table.
  UIVariable* FindVariable(std::string_view name);

 private:
  void OnWake() override;
  void OnFieldsRead() override { lookup_.reset(); }

  std::vector<UIVariable> variables_;
  std::optional<StringMap<UIVariable*>> lookup_;
};

/// The base of components that show variables of a UIVariableTable.
class UIVariableBind : public Behaviour {
  TAVRINE_OBJECT(UIVariableBind, Behaviour)
 public:
  /// Once: takes the nearest table unless one is set, and binds.
  void Initialize();
  /// Null for an empty name or without a table.
  UIVariable* FindVariable(std::string_view name) const;

  Ref<UIVariableTable> variableTable;

 protected:
  virtual void BindVariables() = 0;
  virtual void UnbindVariables() = 0;
  void OnDestroy() override;

 private:
  bool binded_ = false;
};

}  // namespace tavrine

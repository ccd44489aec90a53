/*
 * Holds the named values of a UI template and starts the components that show them. When a table
 * wakes, it gathers the binds in its part of the tree and initialises each one, which then finds
 * its table and binds its variables. Variables are handed out as pointers into the table's own
 * list.
 */
#include "ui/binding/ui_variables.h"

#include "core/utility/scene_extensions.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

void CollectBinds(const Transform& object, std::vector<Ref<UIVariableBind>>& binds) {
  std::ranges::copy(object.GetComponents<UIVariableBind>(), std::back_inserter(binds));
  for (const Transform* child : object.GetChildren()) {
    // A child with its own table is skipped with everything below it. The starting object is not
    // tested, or the table's own object would be ruled out.
    if (!child->GetComponent<UIVariableTable>()) CollectBinds(*child, binds);
  }
}

}  // namespace

void UIVariable::Declare(Declaration<UIVariable>& type) {
  type.Field("name", &UIVariable::name)
      .Field("type", &UIVariable::type)
      .Field("booleanValue", &UIVariable::booleanValue)
      .Field("integerValue", &UIVariable::integerValue)
      .Field("floatValue", &UIVariable::floatValue)
      .Field("stringValue", &UIVariable::stringValue)
      .Field("assetValue", &UIVariable::assetValue);
}

TAVRINE_DEFINE(UIVariableTable, "Tavrine.UIVariableTable") { type.Field("variables", &Self::variables_); }

const StringMap<UIVariable*>& UIVariableTable::GetLookup() {
  if (lookup_) return *lookup_;
  lookup_.emplace();
  for (UIVariable& variable : variables_) {
    // The map points into `variables_`, so that list must not grow or be reordered while the map
    // is in use. Rereading the fields drops the map for this reason.
    if (!lookup_->emplace(variable.name, &variable).second) {
      throw Error("[UIVariableTable] \"{0}\" has two variables named \"{1}\"", GetName(), variable.name);
    }
  }
  return *lookup_;
}

UIVariable* UIVariableTable::FindVariable(std::string_view name) {
  const auto* found = FindValue(GetLookup(), name);
  return found ? *found : nullptr;
}

void UIVariableTable::OnWake() {
  // Binding may change the tree, so the walk comes first.
  std::vector<Ref<UIVariableBind>> binds;
  CollectBinds(*GetTransform(), binds);
  for (const Ref<UIVariableBind>& bind : binds) {
    // Binding an earlier entry may have destroyed this one, which leaves its reference null.
    if (bind) bind->Initialize();
  }
}

TAVRINE_DEFINE(UIVariableBind, "Tavrine.UIVariableBind") { type.Field("variableTable", &Self::variableTable); }

void UIVariableBind::Initialize() {
  // The flag is set before binding, so a call that comes back here from BindVariables returns at
  // once.
  if (std::exchange(binded_, true)) return;
  // The search may find nothing. BindVariables still runs then, and FindVariable gives it null.
  if (!variableTable) variableTable = ComponentExtensions::GetComponentInParentHard<UIVariableTable>(*this);
  BindVariables();
}

UIVariable* UIVariableBind::FindVariable(std::string_view name) const {
  return variableTable && !name.empty() ? variableTable->FindVariable(name) : nullptr;
}

void UIVariableBind::OnDestroy() {
  // This runs even if Initialize never did, so an UnbindVariables must cope with nothing being
  // bound.
  UnbindVariables();
  binded_ = false;
}

}  // namespace tavrine

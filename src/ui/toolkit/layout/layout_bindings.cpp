/*
 * Makes the layout components, their padding and the rebuild functions available to Lua scripts
 * under Engine.UI. BindToolkitLayout opens that module and passes it to two helpers, one for
 * components that size a rectangle and one for groups that place children, then adds the
 * LayoutRebuilder functions itself. The names given as strings are what scripts see, so renaming
 * one breaks the scripts that use it.
 */
#include "engine/lua/lua_state.h"
#include "ui/toolkit/layout/layout_group.h"
#include "ui/toolkit/layout/layout_rebuilder.h"
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {
namespace {

// Properties are bound to getter and setter pairs rather than to fields. A script that sets
// minWidth therefore passes through Change, which asks for a new layout when the value differs.
void BindElements(const LuaModule& ui) {
  ui.Class<LayoutElement>("LayoutElement")
      .Variable("ignoreLayout", &LayoutElement::GetIgnoreLayout, &LayoutElement::SetIgnoreLayout)
      .Variable("minWidth", &LayoutElement::GetMinWidth, &LayoutElement::SetMinWidth)
      .Variable("minHeight", &LayoutElement::GetMinHeight, &LayoutElement::SetMinHeight)
      .Variable("preferredWidth", &LayoutElement::GetPreferredWidth, &LayoutElement::SetPreferredWidth)
      .Variable("preferredHeight", &LayoutElement::GetPreferredHeight, &LayoutElement::SetPreferredHeight)
      .Variable("flexibleWidth", &LayoutElement::GetFlexibleWidth, &LayoutElement::SetFlexibleWidth)
      .Variable("flexibleHeight", &LayoutElement::GetFlexibleHeight, &LayoutElement::SetFlexibleHeight)
      .Variable("layoutPriority", &LayoutElement::GetLayoutPriority, &LayoutElement::SetLayoutPriority);
  ui.Class<ContentSizeFitter>("ContentSizeFitter")
      .Variable("horizontalFit", &ContentSizeFitter::GetHorizontalFit, &ContentSizeFitter::SetHorizontalFit)
      .Variable("verticalFit", &ContentSizeFitter::GetVerticalFit, &ContentSizeFitter::SetVerticalFit)
      .Enum<ContentSizeFitter::FitMode>("FitMode");
  ui.Class<AspectRatioFitter>("AspectRatioFitter")
      .Variable("aspectMode", &AspectRatioFitter::GetAspectMode, &AspectRatioFitter::SetAspectMode)
      .Variable("aspectRatio", &AspectRatioFitter::GetAspectRatio, &AspectRatioFitter::SetAspectRatio)
      .Enum<AspectRatioFitter::AspectMode>("AspectMode");
}

void BindGroups(const LuaModule& ui) {
  using Linear = LinearLayoutGroup;
  // New takes its sides in the order left, right, top, bottom. The sides are bound as bare
  // members, so writing one calls no setter; assigning a whole padding to a group goes through
  // SetPadding.
  ui.Class<Padding>("Padding")
      .Function("New",
                [](float left, float right, float top, float bottom) {
                  return Padding{left, right, top, bottom};
                })
      .Variable("left", &Padding::left)
      .Variable("right", &Padding::right)
      .Variable("top", &Padding::top)
      .Variable("bottom", &Padding::bottom);
  ui.Class<LayoutGroup>("LayoutGroup")
      .Variable("padding", &LayoutGroup::GetPadding, &LayoutGroup::SetPadding)
      .Variable("childAlignment", &LayoutGroup::GetChildAlignment, &LayoutGroup::SetChildAlignment);
  ui.Class<Linear>("LinearLayoutGroup")
      .Variable("spacing", &Linear::GetSpacing, &Linear::SetSpacing)
      .Variable("childControlWidth", &Linear::GetChildControlWidth, &Linear::SetChildControlWidth)
      .Variable("childControlHeight", &Linear::GetChildControlHeight, &Linear::SetChildControlHeight)
      .Variable("childForceExpandWidth", &Linear::GetChildForceExpandWidth, &Linear::SetChildForceExpandWidth)
      .Variable("childForceExpandHeight", &Linear::GetChildForceExpandHeight, &Linear::SetChildForceExpandHeight);
  // The two directions add no members of their own here; spacing and the child settings are bound
  // on LinearLayoutGroup.
  ui.Class<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ui.Class<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace

void BindToolkitLayout(LuaModule& lua) {
  const LuaModule ui = lua.Module("Engine.UI");
  BindElements(ui);
  BindGroups(ui);
  // These are free functions in a nested module, called without an instance.
  ui.Module("LayoutRebuilder")
      .Function("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild)
      .Function("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate)
      .Function("GetPreferredWidth", &LayoutRebuilder::GetPreferredWidth)
      .Function("GetPreferredHeight", &LayoutRebuilder::GetPreferredHeight);
}
}  // namespace tavrine

/*
 * Makes canvas layout, canvases, their groups and renderers, and fonts available to Lua. The
 * lambda at the end opens `Engine` and hands it to three helpers, each covering one topic. Most
 * properties are bound as getter and setter pairs, so a script's assignment goes through the
 * engine's own method instead of writing a field.
 */
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/components/camera.h"
#include "engine/lua/lua_state.h"
#include "engine/text/font.h"

namespace tavrine {
namespace {

void BindRectangles(LuaModule& engine) {
  // The writable layout properties all go through setters, whereas `rect` has only a getter: a
  // script changes the rectangle through the anchors, offsets or size, not by assigning it.
  engine.Class<RectTransform>("RectTransform")
      .ReadOnly("rect", &RectTransform::GetRect)
      .Variable("anchorMin", &RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin)
      .Variable("anchorMax", &RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax)
      .Variable("pivot", &RectTransform::GetPivot, &RectTransform::SetPivot)
      .Variable("anchoredPosition", &RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition)
      .Variable("anchoredPosition3D", &RectTransform::GetAnchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
      .Variable("sizeDelta", &RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta)
      .Variable("offsetMin", &RectTransform::GetOffsetMin, &RectTransform::SetOffsetMin)
      .Variable("offsetMax", &RectTransform::GetOffsetMax, &RectTransform::SetOffsetMax)
      .Function("GetWorldCorners", &RectTransform::GetWorldCorners)
      .Function("SetSize", &RectTransform::SetSize)
      .Function("Stretch", &RectTransform::Stretch);
  // The last argument of each function may be left out, and nullptr is then passed for it.
  // WithDefaults supplies values for trailing parameters only, so the earlier arguments must still
  // be given.
  engine.Module("ScreenPoints")
      .Function("ToWorld", WithDefaults(&ScreenPoints::ToWorld, nullptr))
      .Function("ToLocal", WithDefaults(&ScreenPoints::ToLocal, nullptr))
      .Function("IsInside", WithDefaults(&ScreenPoints::IsInside, nullptr))
      .Function("FromWorld", WithDefaults(&ScreenPoints::FromWorld, nullptr));
}

void BindCanvases(LuaModule& engine) {
  // RenderMode is nested in Canvas in C++ but registered directly in `Engine`, so scripts look for
  // it beside the Canvas class, not inside it.
  engine.Enum<Canvas::RenderMode>("RenderMode");
  // `planeDistance` is bound straight to its field, unlike the other writable members here, so
  // assigning it calls no setter.
  engine.Class<Canvas>("Canvas")
      .Function("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases)
      .Variable("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode)
      .Variable("worldCamera", &Canvas::GetWorldCamera, &Canvas::SetWorldCamera)
      .Variable("planeDistance", &Canvas::planeDistance)
      .Variable("overrideSorting", &Canvas::GetOverrideSorting, &Canvas::SetOverrideSorting)
      .Variable("scaleFactor", &Canvas::GetScaleFactor, &Canvas::SetScaleFactor)
      .ReadOnly("rootCanvas", &Canvas::GetRootCanvas)
      .ReadOnly("isRootCanvas", &Canvas::IsRootCanvas)
      .ReadOnly("pixelRect", &Canvas::GetPixelRect);
  engine.Class<CanvasGroup>("CanvasGroup")
      .Variable("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha)
      .Variable("interactable", &CanvasGroup::IsInteractable, &CanvasGroup::SetInteractable)
      .Variable("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Variable("ignoreParentGroups", &CanvasGroup::IgnoresParentGroups, &CanvasGroup::SetIgnoreParentGroups);
  // `alpha` can be assigned, but `inheritedAlpha` is read-only.
  engine.Class<CanvasRenderer>("CanvasRenderer")
      .Variable("color", &CanvasRenderer::GetColor, &CanvasRenderer::SetColor)
      .Variable("alpha", &CanvasRenderer::GetAlpha, &CanvasRenderer::SetAlpha)
      .Variable("cull", &CanvasRenderer::IsCulled, &CanvasRenderer::SetCulled)
      .ReadOnly("inheritedAlpha", &CanvasRenderer::GetInheritedAlpha);
}

void BindFonts(LuaModule& engine) {
  // These four enumerations sit directly in `Engine`, as modules of their own level, because they
  // are not registered on the Font class.
  engine.Enum<FontStyle>("FontStyle");
  engine.Enum<TextAnchor>("TextAnchor");
  engine.Enum<HorizontalWrapMode>("HorizontalWrapMode");
  engine.Enum<VerticalWrapMode>("VerticalWrapMode");
  engine.Class<Font>("Font").ReadOnly("fontSize", &Font::GetFontSize).ReadOnly("isDynamic", &Font::IsDynamic);
}

// The helpers take the module by reference and add to the same `Engine` module that the other
// binding files open by name, so a name used here must not be reused there.
const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindRectangles(engine);
  BindCanvases(engine);
  BindFonts(engine);
});

}  // namespace
}  // namespace tavrine

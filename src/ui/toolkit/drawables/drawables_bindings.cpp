/*
 * Makes the drawables, masks, mesh effects and canvas scaler known to Lua scripts under the module
 * Engine.UI. BindToolkitDrawables opens the module and hands it to one helper for each group of
 * classes. Properties bound to a getter and a setter run the C++ setter on a write, while those
 * bound to a plain field just store the value. The strings are the names that scripts use, so
 * changing one breaks the scripts that rely on it, whereas the C++ member behind it can be renamed
 * freely.
 */
#include "engine/lua/lua_state.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/masks/mask.h"
#include "ui/toolkit/masks/rect_mask_2d.h"
#include "ui/toolkit/meshes/mesh_effects.h"
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {
namespace {

// Writes to color and material go through setters that mark the drawable for a rebuild.
// useOverrideCanvas is a plain field that Graphic reads while it is being enabled, so a script
// that sets it on an enabled drawable sees no proxy until the next enabling. SetAllDirty is
// wrapped because a member pointer does not carry default arguments, and WithDefaults supplies
// true for ignoreTimeScale, the last parameter of the fades.
void BindGraphic(LuaModule& ui) {
  ui.Class<Graphic>("Graphic")
      .ReadOnly("defaultGraphicMaterial", &Graphic::GetDefaultGraphicMaterial)
      .ReadOnly("defaultGraphicWhiteMaterial", &Graphic::GetDefaultGraphicWhiteMaterial)
      .ReadOnly("defaultGraphicFontMaterial", &Graphic::GetDefaultGraphicFontMaterial)
      .Variable("color", &Graphic::GetColor, &Graphic::SetColor)
      .Variable("material", &Graphic::GetMaterial, &Graphic::SetMaterial)
      .Variable("raycastTarget", &Graphic::raycastTarget)
      .Variable("useOverrideCanvas", &Graphic::useOverrideCanvas)
      .Variable("overrideCanvasOrder", &Graphic::overrideCanvasOrder)
      .ReadOnly("mainTexture", &Graphic::GetMainTexture)
      .ReadOnly("rectTransform", &Graphic::GetRectTransform)
      .ReadOnly("canvas", &Graphic::GetCanvas)
      .ReadOnly("canvasRenderer", &Graphic::GetCanvasRenderer)
      .ReadOnly("CanvasRendereAlpha", &Graphic::GetCanvasRendereAlpha)
      .Function("SetAllDirty", [](Graphic& self) { self.SetAllDirty(); })
      .Function("SetNativeSize", &Graphic::SetNativeSize)
      .Function("SetIsForceRenderingOff", &Graphic::SetIsForceRenderingOff)
      .Function("SetCanvasRendererColor", &Graphic::SetCanvasRendererColor)
      .Function("SetCanvasRendereAlpha", &Graphic::SetCanvasRendereAlpha)
      .Function("IsUsingDefaultWhiteUI", &Graphic::IsUsingDefaultWhiteUI)
      .Function("CrossFadeColor", WithDefaults(&Graphic::CrossFadeColor, true))
      .Function("CrossFadeAlpha", WithDefaults(&Graphic::CrossFadeAlpha, true));
  ui.Class<MaskableGraphic>("MaskableGraphic")
      .Variable("maskable", &MaskableGraphic::IsMaskable, &MaskableGraphic::SetMaskable)
      .Event("onCullStateChanged", &MaskableGraphic::onCullStateChanged);
}

void BindImages(LuaModule& ui) {
  // The class is kept in a variable because the enums are registered on it and not on the module.
  // A Selectable with the SpriteSwap transition writes overrideSprite of its target image when it
  // shows a state, so a value that a script sets there lasts only until then. A Slider does the
  // same to fillAmount of a filled image that is its fill.
  LuaClass<Image> image = ui.Class<Image>("Image");
  image.Enum<Image::Type>("Type");
  image.Enum<Image::FillMethod>("FillMethod");
  image.Variable("sprite", &Image::GetSprite, &Image::SetSprite)
      .Variable("overrideSprite", &Image::GetOverrideSprite, &Image::SetOverrideSprite)
      .Variable("imageType", &Image::GetImageType, &Image::SetImageType)
      .Variable("preserveAspect", &Image::GetPreserveAspect, &Image::SetPreserveAspect)
      .Variable("fillCenter", &Image::GetFillCenter, &Image::SetFillCenter)
      .Variable("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
      .Variable("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount)
      .Variable("fillOrigin", &Image::GetFillOrigin, &Image::SetFillOrigin)
      .Variable("fillClockwise", &Image::GetFillClockwise, &Image::SetFillClockwise);
  ui.Class<RawImage>("RawImage")
      .Variable("texture", &RawImage::GetTexture, &RawImage::SetTexture)
      .Variable("uvRect", &RawImage::GetUvRect, &RawImage::SetUvRect);
}

// Binds one member of FontData through the Get and Set templates of Text. The member is a template
// argument, so each setting gets its own pair of functions and nothing has to be looked up at run
// time.
template <auto kSetting>
void BindSetting(LuaClass<Text>& text, std::string_view name) {
  text.Variable(name, &Text::Get<kSetting>, &Text::Set<kSetting>);
}

void BindText(LuaModule& ui) {
  LuaClass<Text> text = ui.Class<Text>("Text");
  text.Variable("text", &Text::GetText, &Text::SetText)
      .Variable("font", &Text::GetFont, &Text::SetFont)
      .ReadOnly("preferredWidth", &Text::GetPreferredWidth)
      .ReadOnly("preferredHeight", &Text::GetPreferredHeight);
  // A further font setting needs only another line here, with the member and its script name.
  BindSetting<&FontData::m_FontSize>(text, "fontSize");
  BindSetting<&FontData::m_FontStyle>(text, "fontStyle");
  BindSetting<&FontData::m_BestFit>(text, "bestFit");
  BindSetting<&FontData::m_MinSize>(text, "minSize");
  BindSetting<&FontData::m_MaxSize>(text, "maxSize");
  BindSetting<&FontData::m_Alignment>(text, "alignment");
  BindSetting<&FontData::m_AlignByGeometry>(text, "alignByGeometry");
  BindSetting<&FontData::m_RichText>(text, "richText");
  BindSetting<&FontData::m_HorizontalOverflow>(text, "horizontalOverflow");
  BindSetting<&FontData::m_VerticalOverflow>(text, "verticalOverflow");
  BindSetting<&FontData::m_LineSpacing>(text, "lineSpacing");
}

void BindMasksAndEffects(LuaModule& ui) {
  ui.Class<Mask>("Mask").Variable("showMaskGraphic", &Mask::GetShowMaskGraphic, &Mask::SetShowMaskGraphic);
  ui.Class<RectMask2D>("RectMask2D").ReadOnly("canvasRect", &RectMask2D::GetCanvasRect);
  ui.Class<Shadow>("Shadow")
      .Variable("effectColor", &Shadow::GetEffectColor, &Shadow::SetEffectColor)
      .Variable("effectDistance", &Shadow::GetEffectDistance, &Shadow::SetEffectDistance)
      .Variable("useGraphicAlpha", &Shadow::GetUseGraphicAlpha, &Shadow::SetUseGraphicAlpha);
  // No members are added here; the registration lets scripts name the type.
  ui.Class<Outline>("Outline");
}

void BindScaler(LuaModule& ui) {
  LuaClass<CanvasScaler> scaler = ui.Class<CanvasScaler>("CanvasScaler");
  scaler.Enum<CanvasScaler::ScaleMode>("ScaleMode");
  scaler.Enum<CanvasScaler::ScreenMatchMode>("ScreenMatchMode");
  // These are plain fields, so a write only stores the value, and it has an effect once the scaler
  // reads it.
  scaler.Variable("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Variable("scaleFactor", &CanvasScaler::scaleFactor)
      .Variable("referenceResolution", &CanvasScaler::referenceResolution)
      .Variable("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Variable("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

// To scripts the toolkit is a part of the engine.
}  // namespace

void BindToolkitDrawables(LuaModule& lua) {
  LuaModule ui = lua.Module("Engine.UI");
  BindGraphic(ui);
  BindImages(ui);
  BindText(ui);
  BindMasksAndEffects(ui);
  BindScaler(ui);
}
}  // namespace tavrine

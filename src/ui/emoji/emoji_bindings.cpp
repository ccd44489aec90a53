/*
 * Registers the text and effect classes with Lua, pairing each script name with the C++ getter,
 * setter or method behind it.
 */
#include "ui/emoji/emoji_bindings.h"

#include "ui/effects/circle_images.h"
#include "ui/effects/ui_gradient.h"
#include "ui/effects/ui_material_effects.h"
#include "ui/emoji/emoji_text.h"
#include "ui/flow/rich_text_group.h"

namespace tavrine {

void BindEmojiTexts(LuaModule& lua) {
  // Assigning text goes through SetText, which parses and resizes at once. The preferred sizes are
  // measured on reading, so they have no setter.
  lua.Module("EmojiTextSpace")
      .Class<EmojiText>("EmojiText")
      .Variable("text", &EmojiText::GetText, &EmojiText::SetText)
      .Function("Clear", &EmojiText::Clear)
      .Function("AddClickListener", &EmojiText::AddClickListener)
      .ReadOnly("preferredWidth", &EmojiText::GetPreferredWidth)
      .ReadOnly("preferredHeight", &EmojiText::GetPreferredHeight)
      .Variable("IconScale", &EmojiText::GetIconScale, &EmojiText::SetIconScale)
      .Variable("Padding", &EmojiText::GetPadding, &EmojiText::SetPadding);
  lua.Class<RichTextGroup2>("RichTextGroup2")
      .Function("SetPool", &RichTextGroup2::SetPool)
      .Function("Clear", &RichTextGroup2::Clear)
      .Function("AddText", &RichTextGroup2::AddText)
      .Function("AddObject", &RichTextGroup2::AddObject);
  // Scripts can set the two colours; the modes, the direction and the alpha choice are not bound
  // here.
  lua.Class<UIGradient>("UIGradient")
      .Variable("Color1", &UIGradient::GetColor1, &UIGradient::SetColor1)
      .Variable("Color2", &UIGradient::GetColor2, &UIGradient::SetColor2);
  lua.Module("Tavrine").Class<CircleImage>("CircleImage");
  // Bound through the setter rather than the public grayscale field, because a plain write to the
  // field would not refresh the material key.
  lua.Class<UIGrayscale>("UIGrayscale").Variable("GrayScale", &UIGrayscale::GetGrayScale, &UIGrayscale::SetGrayScale);
}

}  // namespace tavrine

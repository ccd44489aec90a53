#include "ui/emoji/emoji_bindings.h"

#include "ui/emoji/emoji_text.h"

namespace tavrine {

void BindEmojiTexts(LuaModule& lua) {
  lua.Module("EmojiTextSpace")
      .Class<EmojiText>("EmojiText")
      .Variable("text", &EmojiText::GetText, &EmojiText::SetText)
      .Function("Clear", &EmojiText::Clear)
      .Function("AddClickListener", &EmojiText::AddClickListener)
      .ReadOnly("preferredWidth", &EmojiText::GetPreferredWidth)
      .ReadOnly("preferredHeight", &EmojiText::GetPreferredHeight)
      .Variable("IconScale", &EmojiText::GetIconScale, &EmojiText::SetIconScale)
      .Variable("Padding", &EmojiText::GetPadding, &EmojiText::SetPadding);
}

}  // namespace tavrine

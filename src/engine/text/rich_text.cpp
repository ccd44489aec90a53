/*
 * Turns tags within styled characters into styles, in place and without removing a character.
 * Possible tags are read first, closing ones are paired with opening ones, and the unpaired are
 * dropped. One walk over the text then keeps a stack of looks, whose top applies up to the end of
 * the next tag. Characters of paired tags become hidden, while unknown, malformed or unpaired tags
 * stay visible as plain text.
 */
#include "engine/text/rich_text.h"

#include "engine/base/text.h"

namespace tavrine {
namespace {

constexpr size_t kLongestTag = 32;

constexpr std::pair<std::string_view, std::string_view> kColorNames[] = {
    {"black", "#000000"},  {"blue", "#0000ff"}, {"brown", "#a52a2a"},  {"cyan", "#00ffff"},    {"gray", "#808080"},
    {"green", "#008000"},  {"grey", "#808080"}, {"lime", "#00ff00"},   {"magenta", "#ff00ff"}, {"orange", "#ffa500"},
    {"purple", "#800080"}, {"red", "#ff0000"},  {"silver", "#c0c0c0"}, {"white", "#ffffff"},   {"yellow", "#ffff00"}};

// begin and end are indexes into the text, end being one past the '>'. Only the value that belongs
// to the kind is filled in.
struct Tag {
  enum class Kind { Bold, Italic, Size, Color, Material };

  Kind kind = Kind::Bold;
  bool isClosing = false;
  bool isMatched = false;
  size_t begin = 0, end = 0;
  int size = 0;
  Color color;
};

// In the order of Tag::Kind, since ReadTag casts an index in this table to the kind.
constexpr std::string_view kTagNames[] = {"b", "i", "size", "color", "material"};

std::optional<Color> ParseColor(std::string_view text) {
  for (const auto& [name, digits] : kColorNames) {
    if (name == text) return Color::Parse(digits);
  }
  return Color::Parse(text);
}

bool ReadValue(Tag& tag, std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (tag.kind == Tag::Kind::Color) {
    const auto color = ParseColor(value);
    tag.color = color.value_or(kWhite);
    return color.has_value();
  }
  // Material tags come here too and need a number. Text that is no number becomes -1 and is
  // refused like a negative one.
  tag.size = ParseNumber<int>(value).value_or(-1);
  return tag.size >= 0;
}

std::optional<Tag> ReadTag(std::span<const StyledCharacter> text, size_t begin) {
  std::string body;
  size_t at = begin + 1;
  for (; at < text.size() && text[at].code != '>'; ++at) {
    // No tag has characters beyond ASCII, and the length limit bounds the search after a '<' that
    // starts none.
    if (text[at].code > 127 || body.size() == kLongestTag) return {};
    body += static_cast<char>(text[at].code);
  }
  if (at == text.size()) return {};

  body = ToLower(body);
  Tag tag{.isClosing = body.starts_with('/'), .begin = begin, .end = at + 1};
  const auto [name, value] = SplitOnce(std::string_view(body).substr(tag.isClosing), '=');
  const auto known = std::ranges::find(kTagNames, name);
  if (known == std::end(kTagNames)) return {};
  tag.kind = static_cast<Tag::Kind>(known - kTagNames);

  const bool takesValue = !tag.isClosing && tag.kind >= Tag::Kind::Size;
  // Kinds from Size on need a readable value when opening; elsewhere an equals sign spoils the
  // tag, as in <b=1> or </size=3>.
  if (takesValue ? !ReadValue(tag, value) : Contains(body, "=")) return {};
  return tag;
}

/// A closing tag ends the nearest open tag of its kind; those opened in between stay unclosed.
void MatchTags(std::span<Tag> tags) {
  std::vector<Tag*> open;
  int openCounts[std::size(kTagNames)] = {};
  for (Tag& tag : tags) {
    int& count = openCounts[static_cast<int>(tag.kind)];
    if (!tag.isClosing) {
      open.push_back(&tag);
      ++count;
      continue;
    }
    // The count keeps a stray closing tag from emptying the stack: in <b>x</size>y</b>, </size>
    // finds no open size and leaves <b> alone. In <b><i></b>, <i> is popped unmatched and then <b>
    // matches.
    while (count > 0 && !tag.isMatched) {
      Tag& opening = *open.back();
      open.pop_back();
      --openCounts[static_cast<int>(opening.kind)];
      opening.isMatched = tag.isMatched = opening.kind == tag.kind;
    }
  }
}

StyledCharacter Restyle(StyledCharacter look, const Tag& tag, float baseAlpha) {
  if (tag.kind == Tag::Kind::Bold) look.style = WithStyle(look.style, FontStyle::Bold);
  if (tag.kind == Tag::Kind::Italic) look.style = WithStyle(look.style, FontStyle::Italic);
  if (tag.kind == Tag::Kind::Size) look.size = tag.size;
  // baseAlpha comes from the first character, not from the enclosing tag, so nested colours do not
  // fade each other. A tag alpha of 0.5 in text of alpha 0.5 gives 0.25.
  if (tag.kind == Tag::Kind::Color) look.color = Color32(tag.color.WithAlpha(tag.color.a * baseAlpha));
  return look;
}

}  // namespace

void ApplyRichTextTags(std::span<StyledCharacter> text) {
  // Kept from call to call: nothing here calls out, so one of each serves.
  thread_local std::vector<Tag> tags;
  thread_local std::vector<StyledCharacter> looks;
  tags.clear();
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at].code != '<') continue;
    if (const auto tag = ReadTag(text, at)) tags.push_back(*tag);
  }
  MatchTags(tags);
  // The pairs that remain are properly nested, so the walk below never pops the base look.
  std::erase_if(tags, [](const Tag& tag) { return !tag.isMatched; });
  if (tags.empty()) return;

  // The first character's look is the base for everything up to the last tag; text after that
  // keeps what it came with.
  looks.assign(1, text.front());
  size_t at = 0;
  for (const Tag& tag : tags) {
    for (; at < tag.end; ++at) {
      const StyledCharacter& look = looks.back();
      text[at] = {text[at].code, look.size, look.style, look.color, at >= tag.begin};
    }
    if (tag.isClosing) {
      looks.pop_back();
    } else {
      looks.push_back(Restyle(looks.back(), tag, looks.front().color.ToColor().a));
    }
  }
}

}  // namespace tavrine

/*
 * Parses emoji markup into rich text for the text generator and keeps, for each text's handle,
 * what every character of the result stands for. Walk splits the input into tags, bracketed names
 * and plain characters; Append holds characters back while a rich-text tag is open, and Write
 * stores them with their annotations. Long emoji then get line feeds where a trial layout would
 * split them. Later queries go from a glyph number through indexMap to a position in the output,
 * and from there to the button, underline, flash or emoji data. One parser serves all texts, so
 * parses must not overlap, and the emoji table has to be built before any markup is read.
 */
#include "ui/emoji/emoji_text_util.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

// Marks a character that is not an emoji; TryGetEmojiInfo reports such a character as a failure.
const EmojiInfo EmojiInfo::Empty;

namespace {

using TextHandle = EmojiTextUtil::EmojiTextHandle;
using CharInfo = EmojiTextUtil::CharInfo;
constexpr int kEmoji = EmojiTextUtil::emojiLayer, kButton = EmojiTextUtil::buttonLayer,
              kLine = EmojiTextUtil::underLineLayer, kFlash = EmojiTextUtil::flashLayer;

// Hashing views lets EndName look up a slice of the pending text without building a string for it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u32string_view name) const { return std::hash<std::u32string_view>()(name); }
};
using Lookup = std::unordered_map<std::u32string, EmojiInfo, NameHash, std::equal_to<>>;

/// The custom tags and the layer each sets.
constexpr std::pair<std::u32string_view, int> kCustomLabels[] = {
    {U"button", kButton}, {U"line", kLine}, {U"flash", kFlash}};

// Gives 0 when the tag is not a custom one. The whole tag must match, so "line=2" is treated as a
// rich-text tag.
int FindCustomLayer(std::u32string_view tag) {
  for (const auto& [name, layer] : kCustomLabels) {
    if (name == tag) return layer;
  }
  return 0;
}

// A rich-text tag that has been opened. isRichLable means a closing tag was found for it;
// hasChecked means it is settled and no later closing tag may pair with it.
struct LableInfo {
  std::u32string lable;
  bool isRichLable = false, hasChecked = false;
};

/// A character given out while a rich-text tag was open: whether the tag's own characters are drawn is known only
/// once the tag is closed or the text ends.
struct HeldChar {
  char32_t code;
  CharInfo info;
  /// The tag whose characters it belongs to, or -1.
  int label;
};

/// The parse state, shared by every text; its buffers keep their room from one parse to the next.
struct Parser {
  std::optional<Lookup> emojiLookup;
  std::u32string builder, out, input;
  /// The text of the tag being ended, and a size tag being written: kept here so that they keep their room.
  std::u32string tag, sizeTag;
  int layerMask = 0;
  // How many button, line and flash tags are open, in that order, so that closing an inner tag
  // leaves the outer one in force.
  int layerCounts[3] = {};
  /// Only the first `labelCount` are in use, so that their strings keep their room.
  std::vector<LableInfo> labelList;
  size_t labelCount = 0;
  std::vector<HeldChar> held;
  // The emoji in reading order. Write takes one for each character that carries the emoji layer,
  // which works because held characters are released in the order they came.
  std::vector<EmojiInfo> emojiCache;
  size_t emojiCacheHead = 0;
  int curButtonIndex = -1, curUnderLineIndex = -1, validCharCount = 0;
  // A handle's id is its index here, so entries are reused but not removed. The pointers keep each
  // handle in place when the list grows.
  std::vector<std::unique_ptr<TextHandle>> handleList;
  std::vector<bool> usedHandle;
  int usedCount = 0;
  TextHandle* current = nullptr;
  int currentId = -1;
  bool hasLongEmoji = false;
  std::vector<size_t> labelCheckedList;
  std::vector<int> longEmojiIndexList;
  std::string layoutText;

  void Reset() {
    layerMask = 0;
    std::ranges::fill(layerCounts, 0);
    builder.clear();
    out.clear();
    labelCount = 0;
    held.clear();
    emojiCache.clear();
    emojiCacheHead = 0;
    curButtonIndex = curUnderLineIndex = -1;
    validCharCount = 0;
    hasLongEmoji = false;
  }

  // Layers are recorded when a character is read, since a held one is written only after later
  // tags may have changed the mask.
  CharInfo Snapshot() const { return {layerMask, curButtonIndex, curUnderLineIndex}; }

  // Adds one entry to charInfos and emojiInfos for each output character, so both are indexed by
  // output position. Only characters that count as glyphs enter indexMap: "a\nb" has positions 0
  // to 2 and the map {0, 2}, so glyph 1 is found at position 2.
  void Write(char32_t code, const CharInfo& info, bool isTag) {
    const int position = static_cast<int>(out.size());
    out.push_back(code);
    CharInfo stored{info.customLayer, -1, -1};
    EmojiInfo emoji;
    if (info.customLayer & kEmoji && emojiCacheHead < emojiCache.size()) {
      emoji = emojiCache[emojiCacheHead++];
      // Taken before the count goes up, so it is this character's own glyph number.
      current->emojiGlyphs.push_back(validCharCount);
    }
    if (info.customLayer & kButton) stored.buttonIndex = info.buttonIndex;
    if (info.customLayer & kLine) stored.lineIndex = info.lineIndex;
    current->charInfos.push_back(stored);
    current->emojiInfos.push_back(emoji);
    if (code == '\t' || code == '\n' || isTag) return;
    current->indexMap.push_back(position);
    ++validCharCount;
  }

  void Append(char32_t code, bool isTagChar = false) {
    if (code == EmojiTextUtil::breakingSpace) code = EmojiTextUtil::noBreakingSpace;
    if (labelCount == 0) return Write(code, Snapshot(), false);
    held.push_back({code, Snapshot(), isTagChar ? static_cast<int>(labelCount) - 1 : -1});
  }
  void Append(std::u32string_view text, bool isTagChar = false) {
    for (const char32_t code : text) Append(code, isTagChar);
  }
  void AppendTag(std::u32string_view tag, bool isClosing, bool isTagChar) {
    Append('<', isTagChar);
    if (isClosing) Append('/', isTagChar);
    Append(tag, isTagChar);
    Append('>', isTagChar);
  }
  // Gives out an unfinished tag or name as ordinary text. In "[ab<i>" the "<" ends the wait for
  // "]", and "[ab" is written as it stands.
  void FlushBuilder() {
    // The pending text is copied out first, since giving it out does not touch it but the caller reuses it.
    for (const char32_t code : builder) Append(code);
    builder.clear();
  }

  // Writes the held characters in order. Those of a tag that found its closing tag are markup
  // without glyphs; those of an unclosed tag count as visible text. Every open tag is forgotten.
  void ReleaseHeld() {
    for (const HeldChar& c : held) Write(c.code, c.info, c.label >= 0 && labelList[c.label].isRichLable);
    held.clear();
    labelCount = 0;
  }

  void RichLabelBegin(std::u32string_view tag) {
    if (labelCount == labelList.size()) labelList.emplace_back();
    LableInfo& label = labelList[labelCount++];
    label.lable.assign(tag);
    label.isRichLable = label.hasChecked = false;
  }

  // Pairs a closing tag with the newest unsettled tag that agrees over the shorter of the two
  // lengths, so "color" closes "color=red". Held text is released once the outermost tag closes.
  // In "<b><i>x</b>" the "<b>" is markup, but "<i>" was never closed, so it takes glyphs 0 to 2
  // and "x" is glyph 3.
  void RichLabelEnd(std::u32string_view name) {
    labelCheckedList.clear();
    for (size_t i = labelCount; i-- > 0;) {
      LableInfo& label = labelList[i];
      if (label.hasChecked) continue;
      const size_t shorter = std::min(label.lable.size(), name.size());
      if (shorter == 0 || std::u32string_view(label.lable).substr(0, shorter) != name.substr(0, shorter)) {
        labelCheckedList.push_back(i);
        continue;
      }
      label.isRichLable = label.hasChecked = true;
      if (i > 0) {
        // Tags opened inside the closed one can no longer be closed, so they will be written as
        // visible text.
        for (const size_t passed : labelCheckedList) labelList[passed].hasChecked = true;
        return AppendTag(name, true, true);
      }
      ReleaseHeld();
      // No tag is open after the release, and Append would now count the closing tag as visible;
      // writing it directly keeps it out of the glyph numbers.
      const CharInfo info = Snapshot();
      for (const char32_t code : {U'<', U'/'}) Write(code, info, true);
      for (const char32_t code : name) Write(code, info, true);
      return Write('>', info, true);
    }
    // Nothing open matches, so the closing tag itself is shown as text.
    AppendTag(name, true, false);
  }

  // Rebuilds the custom layers from the counts and leaves the emoji bit alone. The shift relies on
  // the button, line and flash layers being neighbouring bits in the order that CountIndex uses.
  void UpdateMask() {
    layerMask &= kEmoji;
    for (int i = 0; i < 3; ++i) {
      if (layerCounts[i] > 0) layerMask |= kButton << i;
    }
  }
  static int CountIndex(int layer) { return layer == kButton ? 0 : layer == kLine ? 1 : 2; }

  /// After "<button>": an index in angle brackets, which is consumed. Gives the position to go on from.
  size_t ReadButtonIndex(size_t at) {
    // Stays -1 when no integer in brackets follows. "<button><+3>" gives 3 and goes on after the
    // second ">", while in "<button><b>" the "<b>" is left to be read as a tag.
    curButtonIndex = -1;
    if (at >= input.size() || input[at] != '<') return at;
    const size_t end = input.find('>', at);
    if (end == input.npos) return at;
    const std::string digits = EncodeUtf8(Trim32(std::u32string_view(input).substr(at + 1, end - at - 1)));
    const auto index = ParseNumber<int>(digits.starts_with('+') ? std::string_view(digits).substr(1) : digits);
    if (!index) return at;
    curButtonIndex = *index;
    return end + 1;
  }
  static std::u32string_view Trim32(std::u32string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
  }

  /// The tag text between the brackets is `builder` after its "<". Gives the position to go on from.
  size_t EndTag(size_t next) {
    // Custom tags only change the state and leave no characters in the output; other tags are
    // passed on for the generator to interpret.
    tag.assign(builder, 1);
    builder.clear();
    if (tag.starts_with('/')) {
      const std::u32string_view name = std::u32string_view(tag).substr(1);
      if (const int layer = FindCustomLayer(name)) {
        --layerCounts[CountIndex(layer)];
        if (layer == kButton) curButtonIndex = -1;
        UpdateMask();
      } else {
        RichLabelEnd(name);
      }
      return next;
    }
    if (const int layer = FindCustomLayer(tag)) {
      ++layerCounts[CountIndex(layer)];
      UpdateMask();
      // Each opening tag gets a new number, the first one 0, so two underlined spans that touch
      // are still drawn as separate lines.
      if (layer == kLine) ++curUnderLineIndex;
      return layer == kButton ? ReadButtonIndex(next) : next;
    }
    // The tag is registered before its characters are appended, because they are tied to the
    // newest open tag.
    RichLabelBegin(tag);
    AppendTag(tag, false, true);
    return next;
  }

  void AppendEmoji(const EmojiInfo& info, const EmojiTextSetting& setting) {
    const bool underlined = layerMask & kLine;
    // Emoji are not underlined: the layer is taken off here and put back at the end, which splits
    // an underlined span around the emoji.
    layerMask &= ~kLine;
    const int size = EmojiTextUtil::GetEmojiSize(setting, info);
    if (size >= 0) {
      DecodeUtf8(Format("size={0}", size), sizeTag);
      RichLabelBegin(sizeTag);
      AppendTag(sizeTag, false, true);
    }
    // Set only around the placeholder characters. If the size tag's characters carried this bit,
    // they would use up the emoji queued for the placeholders.
    layerMask |= kEmoji;
    // A long emoji takes one placeholder for each of its cells, so each cell is a glyph of its
    // own.
    const int count = info.IsLongEmoji() ? info.emojiCount : 1;
    for (int i = 0; i < count; ++i) {
      emojiCache.push_back(info);
      Append(EmojiTextUtil::emojiChar);
    }
    hasLongEmoji |= info.IsLongEmoji();
    layerMask &= ~kEmoji;
    if (size >= 0) RichLabelEnd(U"size");
    if (underlined) layerMask |= kLine;
  }

  // Replaces a known name with its emoji and gives an unknown one back with its brackets. A
  // leading "!" escapes a name: "[!smile]" shows "[smile]". The lookup must hold a table, which
  // ParseText checks before it walks the input.
  void EndName(const EmojiTextSetting& setting) {
    const std::u32string_view name = std::u32string_view(builder).substr(1);
    if (name.starts_with('!')) {
      Append('[');
      Append(name.substr(1));
      Append(']');
    } else if (const auto found = emojiLookup->find(name); found != emojiLookup->end()) {
      AppendEmoji(found->second, setting);
    } else {
      Append('[');
      Append(name);
      Append(']');
    }
    builder.clear();
  }

  // At most one of inTag and inName is set. A new "<" or "[" abandons whatever was pending and
  // shows it as text, and a ">" or "]" that closes nothing is an ordinary character.
  void Walk(const EmojiTextSetting& setting) {
    bool inTag = false, inName = false;
    for (size_t at = 0; at < input.size();) {
      const char32_t code = input[at++];
      if (code == '<') {
        FlushBuilder();
        inTag = true;
        inName = false;
        builder.push_back(code);
      } else if (code == '>' && inTag) {
        inTag = false;
        at = EndTag(at);
      } else if (code == '[') {
        FlushBuilder();
        inTag = false;
        inName = true;
        builder.push_back(code);
      } else if (code == ']' && inName) {
        inName = false;
        EndName(setting);
      } else if (inTag || inName) {
        builder.push_back(code);
      } else {
        Append(code);
      }
    }
    // Held characters come before the pending ones in the input, so they go first. The release
    // also leaves no tag open; otherwise the flushed text would be held and never written.
    ReleaseHeld();
    FlushBuilder();
  }

  /// Puts a line feed before each long emoji whose cells would not share a line.
  void BreakBeforeLongEmoji(const EmojiTextSetting& setting) {
    if (!hasLongEmoji || !setting.text) return;
    longEmojiIndexList.clear();
    for (int position = 0; position < std::ssize(current->emojiInfos); ++position) {
      if (current->emojiInfos[position].IsLongEmoji()) longEmojiIndexList.push_back(position);
    }
    // The layout uses the working row width and a height large enough that rows are not meant to
    // run out.
    TextGenerator& generator = setting.text->GetCachedTextGenerator();
    const TextSettings settings = setting.text->GetGenerationSettings({setting.workingRowWidth, 99999});
    bool changed = true;
    for (size_t i = 0; i < longEmojiIndexList.size();) {
      const int position = longEmojiIndexList[i];
      const EmojiInfo& info = current->emojiInfos[position];
      // Laid out again only after a line feed went in, since that moves everything behind it.
      if (changed) {
        layoutText = EncodeUtf8(out);
        generator.Populate(layoutText, settings);
        changed = false;
      }
      const int glyph = FindGlyph(position);
      bool needsLine = false;
      for (int k = 0; k + 1 < info.emojiCount && !needsLine; ++k) {
        needsLine = !EmojiTextUtil::IsSameLine(currentId, generator, glyph + k, glyph + k + 1);
      }
      if (needsLine) {
        // The position counts no inserted feeds, so those already added are put on top: position
        // 10 after two feeds is index 12. The annotations are not shifted; offsetList records the
        // place instead, in ascending order, and GetLineOffset makes up the difference.
        out.insert(out.begin() + position + std::ssize(current->offsetList), U'\n');
        current->offsetList.push_back(position);
        changed = true;
      }
      // The list has an entry for each cell, so this steps over the whole emoji. At least 1 keeps
      // the loop moving.
      i += std::max(info.emojiCount, 1);
    }
  }
  // The reverse of indexMap, which is ascending and can therefore be searched by halving.
  int FindGlyph(int position) const {
    const auto found = std::ranges::lower_bound(current->indexMap, position);
    return static_cast<int>(found - current->indexMap.begin());
  }

  TextHandle* Get(int id) const { return id >= 0 && id < std::ssize(handleList) ? handleList[id].get() : nullptr; }
  // Null for an unknown handle or a glyph outside the text, so callers may ask about the
  // neighbours of the first and last glyph.
  const CharInfo* Find(int id, int glyph) const {
    const TextHandle* handle = Get(id);
    if (!handle || glyph < 0 || glyph >= std::ssize(handle->indexMap)) return nullptr;
    return &handle->charInfos[handle->indexMap[glyph]];
  }
};

Parser& State() {
  static Parser parser;
  return parser;
}

std::optional<float> ParseFloat(std::string_view text) { return ParseNumber<float>(Trim(text)); }
std::optional<int> ParseInt(std::string_view text) { return ParseNumber<int>(Trim(text)); }

}  // namespace

void EmojiTextUtil::EmojiTextHandle::Clear() {
  charInfos.clear();
  emojiInfos.clear();
  indexMap.clear();
  emojiGlyphs.clear();
  offsetList.clear();
  textGenerator = nullptr;
}

int EmojiTextUtil::AllocEmojiTextHandle() {
  Parser& state = State();
  // Fewer used than listed means a free entry exists, so the search finds one. With three handles
  // and number 1 released, 2 < 3 and id 1 is given out again.
  if (state.usedCount < std::ssize(state.handleList)) {
    const int id = static_cast<int>(std::ranges::find(state.usedHandle, false) - state.usedHandle.begin());
    state.usedHandle[id] = true;
    ++state.usedCount;
    return id;
  }
  state.handleList.push_back(std::make_unique<TextHandle>());
  state.usedHandle.push_back(true);
  ++state.usedCount;
  return static_cast<int>(state.handleList.size()) - 1;
}

void EmojiTextUtil::ReleaseEmojiTextHandle(int id) {
  Parser& state = State();
  TextHandle* handle = state.Get(id);
  if (!handle) {
    Log::Error(Format("ReleaseEmojiTextHandle out of list Index:{0} ListCount:{1}", id, state.handleList.size()));
    return;
  }
  handle->Clear();
  // A second release of the same id leaves the count alone, which AllocEmojiTextHandle relies on
  // to detect free entries.
  if (state.usedHandle[id]) --state.usedCount;
  state.usedHandle[id] = false;
}

std::string EmojiTextUtil::ParseText(const std::string& text, const EmojiTextSetting& setting, int id) {
  Parser& state = State();
  TextHandle* handle = state.Get(id);
  if (!handle) return text;
  state.Reset();
  state.current = handle;
  state.currentId = id;
  // Cleared before the early return, so that text returned unparsed keeps no annotations of the
  // previous one. This also drops the generator, which has to be set again before lines can be
  // told apart.
  handle->Clear();
  if (!state.emojiLookup || text.empty()) return text;
  DecodeUtf8(text, state.input);
  state.Walk(setting);
  state.BreakBeforeLongEmoji(setting);
  return EncodeUtf8(state.out);
}

bool EmojiTextUtil::HasEmoji(int id) {
  const TextHandle* handle = State().Get(id);
  return handle && !handle->emojiGlyphs.empty();
}

std::vector<int> EmojiTextUtil::GetEmojiIndex(int id) {
  const TextHandle* handle = State().Get(id);
  return handle ? handle->emojiGlyphs : std::vector<int>();
}

// The position is in the parsed text without the inserted line feeds. It is left untouched on
// failure.
bool EmojiTextUtil::TryGetNewIndex(int id, int glyph, int& position) {
  const TextHandle* handle = State().Get(id);
  if (!handle || glyph < 0 || glyph >= std::ssize(handle->indexMap)) return false;
  position = handle->indexMap[glyph];
  return true;
}

bool EmojiTextUtil::TryGetEmojiInfo(int id, int glyph, EmojiInfo& info) {
  info = EmojiInfo::Empty;
  int position = 0;
  if (!TryGetNewIndex(id, glyph, position)) return false;
  const EmojiInfo& found = State().Get(id)->emojiInfos[position];
  if (found == EmojiInfo::Empty) return false;
  info = found;
  return true;
}

bool EmojiTextUtil::TryGetButtonIndex(int id, int glyph, int& buttonIndex) {
  const CharInfo* info = State().Find(id, glyph);
  const bool has = info && info->customLayer & kButton;
  // A button tag without a readable index still succeeds, with an index of -1.
  buttonIndex = has ? info->buttonIndex : -1;
  return has;
}

bool EmojiTextUtil::TryGetUnderLineIndex(int id, int glyph, int& lineIndex) {
  const CharInfo* info = State().Find(id, glyph);
  const bool has = info && info->customLayer & kLine;
  lineIndex = has ? info->lineIndex : -1;
  return has;
}

bool EmojiTextUtil::IsFlash(int id, int glyph) {
  const CharInfo* info = State().Find(id, glyph);
  return info && info->customLayer & kFlash;
}

// The handle only borrows the generator, which must stay alive until it is replaced or the handle
// is cleared.
bool EmojiTextUtil::SetTextGenerator(int id, const TextGenerator* generator) {
  TextHandle* handle = State().Get(id);
  if (!handle) return false;
  handle->textGenerator = generator;
  return true;
}

bool EmojiTextUtil::IsSameLine(int id, int a, int b) {
  const TextHandle* handle = State().Get(id);
  // Without a handle or generator there is no known line break, so the answer is yes.
  return !handle || !handle->textGenerator || IsSameLine(id, *handle->textGenerator, a, b);
}

bool EmojiTextUtil::IsSameLine(int id, const TextGenerator& generator, int a, int b) {
  const auto lines = generator.GetLines();
  if (lines.size() < 2) return true;
  int positionA = 0, positionB = 0;
  if (!TryGetNewIndex(id, a, positionA) || !TryGetNewIndex(id, b, positionB)) return false;
  // Line starts count the inserted feeds, so both positions are moved past the feeds that precede
  // them.
  positionA += GetLineOffset(id, positionA);
  positionB += GetLineOffset(id, positionB);
  // The first line start that parts the two decides. With starts 0, 10 and 20, positions 8 and 12
  // are split by 10, while 12 and 15 both pass 10 and both lie before 20.
  for (size_t line = 1; line < lines.size(); ++line) {
    const bool aBefore = positionA < lines[line].start, bBefore = positionB < lines[line].start;
    if (aBefore != bBefore) return false;
    if (aBefore) return true;
  }
  return true;
}

int EmojiTextUtil::GetLineOffset(int id, int position) {
  const TextHandle* handle = State().Get(id);
  if (!handle) return 0;
  // Counts the feeds recorded below the position: with feeds at 5 and 12, position 8 gives 1.
  return static_cast<int>(std::ranges::lower_bound(handle->offsetList, position) - handle->offsetList.begin());
}

// A result of -1 means that no size tag is written and the emoji keeps the font size, as it does
// at a scale of 1. Otherwise the size is rounded down: 1.5 times 25 gives 37.
int EmojiTextUtil::GetEmojiSize(const EmojiTextSetting& setting, const EmojiInfo& info) {
  if (info.IsIgnoreScale()) return -1;
  const auto scaled = [&](float scale) { return FloorToInt(scale * setting.fontSize); };
  if (info.IsNormalEmoji() && setting.emojiScale != 1) return scaled(setting.emojiScale);
  if (info.IsBigEmoji() && setting.bigEmojiScale != 1) return scaled(setting.bigEmojiScale);
  if (info.IsLongEmoji() && setting.longEmojiScale != 1) return scaled(setting.longEmojiScale);
  return -1;
}

void EmojiTextUtil::BuildEmojiLookUp(std::string_view table) {
  // Replaces any earlier table at once, so even a table without usable rows counts as loaded.
  Lookup& lookup = State().emojiLookup.emplace();
  const std::vector<std::string_view> lines = Split(table, '\n');
  for (size_t number = 1; number < lines.size(); ++number) {
    std::string_view line = lines[number];
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = Split(line, '\t');
    const auto skip = [&](std::string_view why) {
      Log::Warning(Format("[EmojiTexts] emoji table line {0} skipped: {1}", number + 1, why));
    };
    if (fields.size() < 8) {
      skip("fewer than 8 fields");
      continue;
    }
    const auto count = ParseInt(fields[2]), advanced = ParseInt(fields[7]);
    const auto x = ParseFloat(fields[3]), y = ParseFloat(fields[4]);
    const auto sizeX = ParseFloat(fields[5]), sizeY = ParseFloat(fields[6]);
    if (!count || !advanced || !x || !y || !sizeX || !sizeY) {
      skip("a number does not parse");
      continue;
    }
    const EmojiInfo info{*x, *y, *sizeX, *sizeY, *count, *advanced};
    // A long emoji is drawn cell by cell across the atlas, which needs at least one cell that fits in a row.
    if (info.IsLongEmoji() && (info.emojiCount < 1 || !(info.size_x > 0 && info.size_x <= 1))) {
      skip("a long emoji needs at least one cell and a cell width in (0, 1]");
      continue;
    }
    // The first row with a name wins; a later one is dropped.
    if (!lookup.emplace(DecodeUtf8(fields[1]), info).second) skip("the name is repeated");
  }
}

bool EmojiTextUtil::IsEmojiTableLoaded() { return State().emojiLookup.has_value(); }

// Until a table is built again, ParseText returns its input unchanged.
void EmojiTextUtil::ResetEmojiLookUp() { State().emojiLookup.reset(); }

}  // namespace tavrine

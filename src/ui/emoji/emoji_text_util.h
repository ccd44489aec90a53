#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_generator.h"

namespace tavrine {

class Text;

/// One picture of the emoji atlas. Coordinates are texture coordinates, v upward.
struct EmojiInfo {
  static const EmojiInfo Empty;

  bool IsNormalEmoji() const { return advanced & 1; }
  bool IsBigEmoji() const { return advanced & 2; }
  bool IsLongEmoji() const { return advanced & 4; }
  bool IsIgnoreScale() const { return advanced & 8; }
  bool operator==(const EmojiInfo&) const = default;

  float x = 0, y = 0, size_x = 0, size_y = 0;
  /// Cells, and placeholders, of a long emoji; 1 for the others.
  int emojiCount = 0;
  /// Kind bits: 1 normal, 2 big, 4 long, 8 ignore scale.
  int advanced = 0;
};

/// What a parse needs of the text that it parses for.
struct EmojiTextSetting {
  int fontSize = 0;
  float emojiScale = 1, bigEmojiScale = 1, longEmojiScale = 1, workingRowWidth = 200;
  /// Lays the text out to find where long emoji must start a line; without one they are not moved.
  Text* text = nullptr;
};

/// Turns emoji markup into the rich text that the text generator lays out, and remembers for each drawn character
/// (its glyph index: its rank among the characters that are neither tabs, line feeds nor the characters of a closed
/// rich-text tag) whether it is an emoji placeholder, part of a button, underlined or flashing. Markup:
/// "<button><3>" ... "</button>", "<line>" ... "</line>", "<flash>" ... "</flash>", "[name]" for an emoji of the
/// table, "[!text]" for "[text]". Other tags go through as rich text. Malformed markup is shown as it stands.
///
/// One parse runs at a time, on the main thread, and keeps its results in the handle of the text it parses for.
/// Once the buffers have grown, parsing allocates nothing but the text it returns.
class EmojiTextUtil {
 public:
  static constexpr int emojiLayer = 1, buttonLayer = 2, underLineLayer = 4, flashLayer = 8;
  static constexpr char32_t emojiChar = U'\u54C1', breakingSpace = U' ', noBreakingSpace = U'\u00A0';

  struct CharInfo {
    int customLayer = 0;
    int buttonIndex = -1, lineIndex = -1;
  };

  /// The results of the last parse of one text.
  class EmojiTextHandle {
   public:
    void Clear();

    /// By output position, for every character written.
    std::vector<CharInfo> charInfos;
    /// By output position; the empty record for characters that are no placeholder.
    std::vector<EmojiInfo> emojiInfos;
    /// Glyph index to output position.
    std::vector<int> indexMap;
    /// The glyph indices of the placeholders, in order.
    std::vector<int> emojiGlyphs;
    /// Output positions before which a line feed was put, ascending.
    std::vector<int> offsetList;
    /// Set while its text builds its mesh.
    const TextGenerator* textGenerator = nullptr;
  };

  static int AllocEmojiTextHandle();
  static void ReleaseEmojiTextHandle(int id);
  /// The text for the generator. An id that was never handed out, an empty text or a missing emoji table give the
  /// text back as it is.
  static std::string ParseText(const std::string& text, const EmojiTextSetting& setting, int id);

  static bool HasEmoji(int id);
  static std::vector<int> GetEmojiIndex(int id);
  /// None of these answers true for a glyph index that the last parse did not make.
  static bool TryGetNewIndex(int id, int glyph, int& position);
  static bool TryGetEmojiInfo(int id, int glyph, EmojiInfo& info);
  static bool TryGetButtonIndex(int id, int glyph, int& buttonIndex);
  static bool TryGetUnderLineIndex(int id, int glyph, int& lineIndex);
  static bool IsFlash(int id, int glyph);
  static bool SetTextGenerator(int id, const TextGenerator* generator);
  static bool IsSameLine(int id, int a, int b);
  static bool IsSameLine(int id, const TextGenerator& generator, int a, int b);
  /// How many line feeds the parse put before an output position.
  static int GetLineOffset(int id, int position);
  /// The size tag that the emoji takes, or -1 for none.
  static int GetEmojiSize(const EmojiTextSetting& setting, const EmojiInfo& info);
  /// Replaces the emoji table by that of a table file: a header line, then a line an emoji with tab-separated
  /// columns (unread, name, cells, x, y, cell width, cell height, kind bits). A line that does not hold those, or
  /// repeats a name, is logged and left out.
  static void BuildEmojiLookUp(std::string_view table);
  static bool IsEmojiTableLoaded();
  /// Forgets the table.
  static void ResetEmojiLookUp();

 private:
  EmojiTextUtil() = default;
};

}  // namespace tavrine

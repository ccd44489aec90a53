/*
 * Parses JSON text into a tree of JsonElement objects by recursive descent. AnalysisJson makes a
 * JsonReader for the call, whose Read methods share one cursor, index_, and call each other for
 * nested values. ReadArray, ReadObject, ReadString and ReadNumber start after the character by
 * which their caller chose them. Malformed input ends in a JsonAnalysisException, but text after
 * the root's closing bracket is not read.
 */
#include "core/json_element.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

// The root has depth 1, so 512 nested levels pass and the next one throws, which bounds the
// recursion.
constexpr int kMaxDepth = 512;
constexpr std::string_view kUnexpectedCharacter = "不能识别的字符“{0}”！";
constexpr std::string_view kUnexpectedEnd = "未知的结尾！";

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

class JsonReader {
 public:
  // Positions in exceptions count UTF-16 units, so a character outside the basic plane moves them
  // by two.
  explicit JsonReader(std::string_view text) : text_(ToUtf16(text)) {}

  std::unique_ptr<JsonElement> ReadRoot() {
    SkipWhiteSpace();
    // Any other first character counts as an opening brace.
    return Next() == u'[' ? ReadArray(1) : ReadObject(1);
  }

 private:
  [[noreturn]] void Fail(std::string_view message, size_t index) const {
    throw JsonAnalysisException(std::string(message), static_cast<int>(index));
  }
  /// Blames the character that was consumed last.
  [[noreturn]] void Refuse(std::string_view format) const {
    Fail(Format(format, Slice(index_ - 1, index_)), index_ - 1);
  }

  std::string Slice(size_t begin, size_t end) const {
    return FromUtf16(std::u16string_view(text_).substr(begin, end - begin));
  }
  bool IsAtEnd() const { return index_ == text_.size(); }
  char16_t Next() {
    if (IsAtEnd()) Fail(kUnexpectedEnd, index_);
    return text_[index_++];
  }
  void SkipWhiteSpace() {
    while (!IsAtEnd() && IsWhiteSpace(text_[index_])) ++index_;
  }

  /// Reads entries with commas between them, up to and including `close`.
  template <class ReadEntry>
  void ReadEntries(char16_t close, int depth, ReadEntry readEntry) {
    if (depth > kMaxDepth) Fail("JSON nests too deeply", index_ - 1);
    while (true) {
      SkipWhiteSpace();
      // Tested before each entry, so [] ends here, and so does [1,] after its comma.
      if (Next() == close) return;
      // Gives back the character, which belongs to the entry.
      --index_;
      readEntry();
      SkipWhiteSpace();
      const char16_t separator = Next();
      if (separator == close) return;
      if (separator != u',') Refuse(kUnexpectedCharacter);
    }
  }

  std::unique_ptr<JsonElement> ReadArray(int depth) {
    auto array = std::make_unique<JsonArray>();
    ReadEntries(u']', depth, [&] { array->elements.push_back(ReadElement(depth)); });
    return array;
  }

  std::unique_ptr<JsonElement> ReadObject(int depth) {
    auto object = std::make_unique<JsonObject>();
    ReadEntries(u'}', depth, [&] {
      if (Next() != u'"') Refuse("不能识别的字符“{0}”！应为“\"”");
      const std::string name = ReadString();
      if (object->members.contains(name)) Fail("已经添加键值：“" + name + "”", index_);
      SkipWhiteSpace();
      if (Next() != u':') Refuse(kUnexpectedCharacter);
      SkipWhiteSpace();
      object->members[name] = ReadElement(depth);
    });
    return object;
  }

  std::unique_ptr<JsonElement> ReadElement(int depth) {
    const char16_t first = Next();
    if (first == u'"') return std::make_unique<JsonString>(ReadString());
    if (first == u'-' || IsDigit(first)) return std::make_unique<JsonNumber>(ReadNumber());
    if (first == u'[') return ReadArray(depth + 1);
    if (first == u'{') return ReadObject(depth + 1);
    if (first == u't' || first == u'f') {
      // The first letter is consumed already, so only the rest is compared.
      Expect(first == u't' ? u"rue" : u"alse", "读取布尔值出错！");
      return std::make_unique<JsonBoolean>(first == u't');
    }
    if (first != u'n') Refuse("未知Element“{0}”应该为【[、{{、\"、true、false、null】");
    Expect(u"ull", "读取null出错！");
    return std::make_unique<JsonNull>();
  }

  void Expect(std::u16string_view rest, std::string_view message) {
    for (const char16_t c : rest) {
      if (Next() != c) Refuse(message);
    }
  }

  // Returns the text between the quotes as written: escapes are checked but not decoded.
  std::string ReadString() {
    const size_t begin = index_;
    while (!IsAtEnd()) {
      const char16_t c = Next();
      if (c == u'"') return Slice(begin, index_ - 1);
      if (c == u'\n' || c == u'\r') Refuse("传入的JSON字符串内容中不允许有换行！");
      if (c == u'\\') SkipEscape();
    }
    // The closing quote is missing here. The caller's next call of Next then finds the end and
    // throws.
    return Slice(begin, index_);
  }

  void SkipEscape() {
    if (IsAtEnd()) Refuse(kUnexpectedEnd);
    // Consuming the escaped character keeps \" from ending the string; only u has more to check,
    // its four hex digits.
    if (Next() != u'u') return;
    for (int i = 0; i < 4; ++i) {
      if (!IsHexDigit(Next())) Refuse("不是有效的Unicode字符！");
    }
  }

  double ReadNumber() {
    // Steps back over the first character, which ReadElement consumed: in -12.5 that is the sign.
    const size_t begin = index_ - 1;
    while (!IsAtEnd() && (IsDigit(text_[index_]) || text_[index_] == u'.')) ++index_;
    const auto number = ParseNumber<double>(Slice(begin, index_));
    if (!number) Fail("不能识别的数字类型！", index_);
    return *number;
  }

  const std::u16string text_;
  size_t index_ = 0;
};

}  // namespace

std::unique_ptr<JsonElement> JsonConvert::AnalysisJson(std::string_view text) { return JsonReader(text).ReadRoot(); }

}  // namespace tavrine

/*
 * Parses a shader's text into levels, passes, properties and keywords. Each line is either an @
 * directive, which sets up the shader or the current pass, or code, which is appended to the
 * section opened last. Directives outside the passes write to a shared pass, and a @pass or
 * @kernel starts as a copy of it, so only later passes see a change. Includes are expanded in
 * place, between #line marks that let compile messages be traced to their source. Errors thrown
 * while a line is read get its file and line from ReadFile.
 */
#include "engine/gfx/shading/shader_source.h"

#include "engine/base/files.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using Words = std::span<const std::string_view>;
using Pass = ShaderSource::Pass;
using Property = ShaderSource::Property;
using enum RenderState::Slot;

// Each keyword takes one bit of a 64-bit mask, which sets the first limit.
constexpr size_t kMaxKeywords = 64, kMaxIncludeDepth = 16;

/// An error that already names its file and line.
class PlacedError : public Error {
 public:
  using Error::Error;
};

/// Splits at blanks; a quoted word may hold them.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  // A comment starts only where a word would: a//b stays one word, while a // b ends after a.
  while (!(line = Trim(line)).empty() && !line.starts_with("//")) {
    const bool isQuoted = line.front() == '"';
    if (isQuoted) line.remove_prefix(1);
    const size_t end = line.find_first_of(isQuoted ? "\"" : " \t");
    if (isQuoted && end == line.npos) throw Error("a quote is not closed");
    words.push_back(line.substr(0, end));
    line = end == line.npos ? "" : line.substr(end + 1);
  }
  return words;
}

void ExpectCount(Words words, std::initializer_list<size_t> counts) {
  if (!std::ranges::count(counts, words.size())) throw Error("{0} values do not suit this directive", words.size());
}

float ToNumber(std::string_view word) {
  const auto number = ParseNumber<float>(word);
  if (!number) throw Error("\"{0}\" is not a number", word);
  return *number;
}

template <class E>
float ToChoice(std::string_view word) {
  for (const auto& entry : EnumOf<E>().GetEntries()) {
    // Ignores case and gives the enumerator's value as the float that a state slot holds:
    // lessequal as a Comparison gives 4.
    if (ToLower(entry.name) == ToLower(word)) return entry.value;
  }
  throw Error("\"{0}\" is no {1}", word, EnumOf<E>().GetName());
}

enum class Toggle { Off, On };

float ToColorMask(std::string_view word) {
  if (word.find_first_not_of("RGBA") != word.npos) return ToNumber(word);
  // RGB gives 1 + 2 + 4 = 7; order and repeats do not matter. A word with any other character,
  // such as 0, was read as a number above.
  return Contains(word, "R") + 2 * Contains(word, "G") + 4 * Contains(word, "B") + 8 * Contains(word, "A");
}

int ToQueue(std::string_view word) {
  static constexpr std::pair<std::string_view, int> kQueues[] = {{"Background", RenderQueue::kBackground},
                                                                 {"Opaque", RenderQueue::kOpaque},
                                                                 {"AlphaTest", RenderQueue::kAlphaTest},
                                                                 {"Transparent", RenderQueue::kTransparent},
                                                                 {"Overlay", RenderQueue::kOverlay}};
  for (const auto& [name, queue] : kQueues) {
    if (!word.starts_with(name)) continue;
    word.remove_prefix(name.size());
    // Transparent+10 loses its plus and gives 3010; Transparent-1 keeps its minus and gives 2999.
    return word.empty() ? queue : Saturate(queue + ToNumber(word.substr(word.front() == '+')));
  }
  return Saturate(ToNumber(word));
}

Property ToProperty(Words words) {
  ExpectCount(words, {3, 5, 6});
  Property property{words[0]};
  const std::string_view kind = words[1];
  const Words values = words.subspan(2);
  if (kind == "texture") {
    property.kind = Property::Kind::Texture;
    property.fallback = static_cast<Property::Fallback>(ToChoice<Property::Fallback>(values[0]));
    return property;
  }
  if (kind != "float" && kind != "vector" && kind != "color") throw Error("\"{0}\" is no kind of property", kind);
  property.kind = kind == "float" ? Property::Kind::Float : Property::Kind::Vector;
  // A colour of three values is opaque; a fourth value overwrites this in the loop below.
  property.value.w = kind == "color";
  for (size_t i = 0; i < values.size(); ++i) property.value[i] = ToNumber(values[i]);
  return property;
}

/// A directive whose values go to the slots from `first` on.
struct StateDirective {
  std::string_view name;
  RenderState::Slot first;
  // The shorter of the two accepted counts; the other is the number of readers. A stencil takes 3
  // values or 5, but not 4.
  size_t required;
  std::vector<float (*)(std::string_view)> readers;
};

const StateDirective* FindStateDirective(std::string_view name) {
  constexpr auto factor = &ToChoice<BlendFactor>;
  static const StateDirective kDirectives[] = {
      {"blend", kSourceColor, 4, {factor, factor, factor, factor}},
      {"blendop", kBlendOperation, 1, {&ToChoice<BlendOperation>}},
      {"colormask", kColorMask, 1, {&ToColorMask}},
      {"cull", kCull, 1, {&ToChoice<CullMode>}},
      {"ztest", kDepthTest, 1, {&ToChoice<Comparison>}},
      {"zwrite", kDepthWrite, 1, {&ToChoice<Toggle>}},
      {"offset", kOffsetFactor, 2, {&ToNumber, &ToNumber}},
      {"stencil",
       kStencilReference,
       3,
       {&ToNumber, &ToChoice<Comparison>, &ToChoice<StencilOperation>, &ToNumber, &ToNumber}}};
  const auto found = std::ranges::find(kDirectives, name, &StateDirective::name);
  return found == std::end(kDirectives) ? nullptr : found;
}

void SetState(RenderState& state, const StateDirective& directive, std::vector<std::string_view> values) {
  if (directive.first == kSourceColor) {
    if (values.size() == 1 && values[0] == "Off") values = {"One", "Zero"};
    // Two factors serve colour and alpha alike: SrcAlpha OneMinusSrcAlpha fills the four slots
    // with 5, 10, 5, 10.
    if (values.size() == 2) values = {values[0], values[1], values[0], values[1]};
  }
  ExpectCount(values, {directive.required, directive.readers.size()});
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string_view word = values[i];
    const bool isProperty = word.starts_with('[') && word.ends_with(']');
    // A constant clears the property name, which may have come from the shared pass and would
    // otherwise still be read at every draw.
    state.properties[directive.first + i] = isProperty ? word.substr(1, word.size() - 2) : "";
    if (!isProperty) state.values[directive.first + i] = directive.readers[i](word);
  }
}

class Parser {
 public:
  explicit Parser(const ShaderSource::FileReader& read) : read_(read) {}

  ShaderSource Parse(const std::string& path) {
    ReadFile(path);
    // The level made for passes that precede any @level stays empty when a shader puts all its
    // passes under levels of its own.
    std::erase_if(source_.levels, [](const auto& level) { return level.passes.empty(); });
    if (source_.name.empty()) throw Error("{0}: the @shader line is missing", path);
    if (source_.levels.empty()) throw Error("{0}: there is no @pass or @kernel", path);
    // Checked at the end, since a @property may follow the @instanced that names it.
    for (const PropertyId id : source_.instanced) {
      const Property* property = source_.FindProperty(id);
      if (!property || property->kind == Property::Kind::Texture)
        throw Error("{0}: @instanced {1} is no @property of a number or a vector", path, id.ToString());
    }
    // GetPasses takes the first level that is low enough, so the highest must come first.
    std::ranges::stable_sort(source_.levels, std::greater(), &ShaderSource::Level::detail);
    return std::move(source_);
  }

 private:
  struct Place {
    size_t file;
    int line;
  };

  void ReadFile(const std::string& path) {
    const auto text = read_(path);
    if (!text) throw Error("cannot read {0}", path);
    // The place in source_.files is the file's number in #line marks, so a file included twice
    // keeps its number.
    const size_t file = std::ranges::find(source_.files, path) - source_.files.begin();
    if (file == source_.files.size()) source_.files.push_back(path);
    // A file that is still open is including itself, directly or through others; it adds nothing.
    if (std::ranges::count(places_, file, &Place::file)) return;
    if (places_.size() == kMaxIncludeDepth) throw Error("includes are nested too deeply");

    const bool isIncluded = !places_.empty();
    // Several sections may need the same file, so its text is pasted each time, and the guard lets
    // the preprocessor take it once.
    if (isIncluded) *code_ += Format("#ifndef ENGINE_FILE_{0}\n#define ENGINE_FILE_{0}\n#line 1 {0}\n", file);
    places_.push_back({file, 0});
    for (const std::string_view line : Split(*text, '\n')) {
      ++places_.back().line;
      try {
        ReadLine(Trim(line), path);
      } catch (const PlacedError&) {
        // Already names the innermost file; the files that include it must not add their own
        // places.
        throw;
      } catch (const Error& error) {
        throw PlacedError("{0}:{1}: {2}", path, places_.back().line, error.what());
      }
    }
    places_.pop_back();
    if (isIncluded) *code_ += "#endif\n";
  }

  void ReadLine(std::string_view line, const Path& path) {
    if (line.starts_with('@')) {
      ReadDirective(SplitWords(line.substr(1)));
      // A directive leaves no line in the code, so the numbering has to be set right after it.
      return MarkNextLine();
    }
    if (!code_) {
      if (!line.empty() && !line.starts_with("//"))
        throw Error("code must follow @common, @vertex, @fragment or @kernel");
    } else if (line.starts_with("#include")) {
      const auto words = SplitWords(line);
      ExpectCount(words, {2});
      // Relative to the including file: ../b.glsl in shaders/lib/a.glsl gives shaders/b.glsl. The
      // normal form gives a file reached by two routes the same path, and so the same number.
      ReadFile((path.parent_path() / words[1]).lexically_normal().relative_path());
      MarkNextLine();
    } else {
      code_->append(line).push_back('\n');
      // A branch that is left out takes the marks of its includes with it.
      if (line.starts_with("#e")) MarkNextLine();
    }
  }

  void MarkNextLine() {
    if (code_) *code_ += Format("#line {0} {1}\n", places_.back().line + 1, places_.back().file);
  }

  void ReadDirective(const std::vector<std::string_view>& words) {
    if (words.empty()) throw Error("a directive has no name");
    const std::string_view name = words.front();
    const Words values = Words(words).subspan(1);
    const auto only = [&] { return ExpectCount(values, {1}), values[0]; };
    if (name == "keywords") return std::ranges::for_each(values, [&](auto word) { AddKeyword(word); }), void();
    if (name == "property") return source_.properties.push_back(ToProperty(values));
    if (places_.size() > 1) throw Error("an included file may have only @keywords and @property");

    if (name == "shader") {
      source_.name = only();
    } else if (name == "instanced") {
      source_.instanced.insert(source_.instanced.end(), values.begin(), values.end());
      if (source_.instanced.size() > ShaderSource::kMaxInstanced) {
        throw Error("a shader may have {0} @instanced", ShaderSource::kMaxInstanced);
      }
    } else if (name == "queue") {
      source_.queue = ToQueue(only());
    } else if (name == "level") {
      source_.levels.push_back({Saturate(ToNumber(only()))});
      // Directives between a @level and its first pass change the shared pass, and so reach later
      // levels too.
      pass_ = &shared_;
      code_ = nullptr;
    } else if (name == "pass" || name == "kernel") {
      ExpectCount(values, {0, 1});
      // Growing the list may move earlier passes, so pass_ and code_ must both be set anew.
      pass_ = &source_.levels.back().passes.emplace_back(shared_);
      pass_->name = values.empty() ? "" : values[0];
      // Kernel code follows its directive at once and goes to the common section; a @pass must
      // open a section first.
      code_ = name == "kernel" ? &pass_->common : nullptr;
    } else if (name == "tag") {
      pass_->tag = only();
    } else if (name == "common" || name == "vertex" || name == "fragment") {
      ExpectCount(values, {0});
      code_ = name == "common" ? &pass_->common : name == "vertex" ? &pass_->vertex : &pass_->fragment;
    } else if (const StateDirective* directive = FindStateDirective(name)) {
      SetState(pass_->state, *directive, {values.begin(), values.end()});
    } else {
      throw Error("@{0} is no directive", name);
    }
  }

  void AddKeyword(Keyword keyword) {
    const size_t index = std::ranges::find(source_.keywords, keyword) - source_.keywords.begin();
    // Reached only by a new keyword when 64 are listed; one already listed is found at a lower
    // index.
    if (index == kMaxKeywords) throw Error("a shader may have {0} keywords", kMaxKeywords);
    if (index == source_.keywords.size()) source_.keywords.push_back(keyword);
    // The bit is the keyword's place in the shader's list, just as GetKeywordMask counts it. Set
    // in the shared pass, it carries over to the passes that follow.
    pass_->keywordMask |= uint64_t{1} << index;
  }

  const ShaderSource::FileReader& read_;
  // Has one level from the start, so that @pass works in a shader without @level.
  ShaderSource source_{.levels = {{}}};
  /// What stands outside the passes; each later pass starts as a copy of it.
  Pass shared_;
  Pass* pass_ = &shared_;
  // The section that code lines are appended to; null where no code may stand.
  std::string* code_ = nullptr;
  std::vector<Place> places_;
};

}  // namespace

ShaderSource ShaderSource::Parse(const std::string& path, const FileReader& read) { return Parser(read).Parse(path); }

const ShaderSource::Property* ShaderSource::FindProperty(PropertyId id) const {
  // When a name is declared twice, the first declaration wins.
  const auto found = std::ranges::find(properties, id, &Property::id);
  return found == properties.end() ? nullptr : &*found;
}

}  // namespace tavrine

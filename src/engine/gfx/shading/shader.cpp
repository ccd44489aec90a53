/*
 * Holds the sources of drawing and compute shaders, compiles their variants on first request, and
 * manages constant buffers. Loading parses the text into levels, passes and keywords; callers then
 * turn keywords into a bit mask and pass it to GetVariant, which compiles a program once and keeps
 * it. Shaders enter themselves in a registry, which Find searches by name before it falls back on
 * the built-in text. Constant buffers collect bytes in memory and upload them when the device
 * buffer is asked for.
 */
#include "engine/gfx/shading/shader.h"

#include "engine/base/text.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/device/gpu_program.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr std::string_view kBuiltInShaders =
#include "engine/gfx/shading/built_in_shaders.glsl.inc"
    ;

/// Oldest first. Not Refs, which would keep every shader from being swept.
std::vector<ShaderAsset*>& GetShaders() {
  static auto* const shaders = new std::vector<ShaderAsset*>;
  return *shaders;
}

/// Empty when there is none of that name.
std::string_view FindBuiltInText(std::string_view name) {
  // The closing quote keeps a name from matching a longer one that begins with it. The text found
  // runs to the next @shader, or to the end for the last one.
  const size_t start = kBuiltInShaders.find(Format("@shader \"{0}\"", name));
  if (start == kBuiltInShaders.npos) return {};
  return kBuiltInShaders.substr(start, kBuiltInShaders.find("@shader", start + 1) - start);
}

}  // namespace

struct ShaderAsset::Variant {
  // Points into source_.levels, and passes are told apart by address, so variants must go before
  // the source is replaced.
  const ShaderSource::Pass* pass;
  uint64_t keywordMask;
  Geometry geometry;
  // Null when the compile failed; the entry stays, so the failure is neither tried nor logged
  // again.
  std::unique_ptr<GpuProgram> program;
};

void ShaderAsset::File::Declare(Declaration<File>& type) { type.Field("path", &File::path).Field("text", &File::text); }

TAVRINE_DEFINE(ShaderAsset, "Engine.ShaderAsset") { type.Field("files", &ShaderAsset::files_); }

ShaderAsset::ShaderAsset() { GetShaders().push_back(this); }
ShaderAsset::~ShaderAsset() { std::erase(GetShaders(), this); }

void ShaderAsset::Load(const std::string& path, const ShaderSource::FileReader& read) {
  std::vector<File> files;
  ShaderSource source = ShaderSource::Parse(path, [&](const std::string& wanted) {
    const auto text = read(wanted);
    // The parser reads the main file first, which puts it at the front, where OnFieldsRead expects
    // it. It may ask for a file more than once, so repeats are dropped.
    if (text && !std::ranges::count(files, wanted, &File::path)) files.push_back({wanted, *text});
    return text;
  });
  // Nothing is touched until the parse has succeeded, so a text with errors leaves the old source
  // and programs in place.
  variants_.clear();
  files_ = std::move(files);
  source_ = std::move(source);
  // Keyword versions start at 1, so 0 forces a new mask for the new keyword list.
  globalMaskVersion_ = 0;
}

void ShaderAsset::LoadText(std::string_view text) {
  const std::string path = "(text)";
  Load(path,
       [&](const std::string& wanted) { return wanted == path ? std::optional<std::string>(text) : std::nullopt; });
}

void ShaderAsset::OnFieldsRead() {
  if (files_.empty()) return;
  const std::vector<File> stored = files_;
  Load(stored.front().path, [&](const std::string& wanted) {
    const auto file = std::ranges::find(stored, wanted, &File::path);
    return file == stored.end() ? std::nullopt : std::optional(file->text);
  });
}

void ShaderAsset::OnDestroy() { variants_.clear(); }

std::span<const ShaderSource::Pass> ShaderAsset::GetPasses() const {
  for (const ShaderSource::Level& level : source_.levels) {
    // The parser sorts levels highest first. With levels 300, 200 and 100, a maximum of 250 picks
    // 200, and a maximum of 50 falls back on 100, the lowest.
    if (level.detail <= Shader::maximumDetail || &level == &source_.levels.back()) return level.passes;
  }
  return {};
}

int ShaderAsset::FindPass(std::string_view name) const {
  const auto fold = [](unsigned char letter) { return std::tolower(letter); };
  const auto passes = GetPasses();
  for (int index = 0; index < std::ssize(passes); ++index) {
    if (std::ranges::equal(passes[index].name, name, {}, fold, fold)) return index;
  }
  return -1;
}

uint64_t ShaderAsset::GetKeywordMask(std::span<const Keyword> keywords) const {
  uint64_t mask = 0;
  for (size_t i = 0; i < source_.keywords.size(); ++i) {
    // Bit i stands for this shader's own keyword i, so a mask means nothing to another shader. For
    // a list A, B, C, the keywords C and A give 4 + 1 = 5; unknown ones are dropped.
    if (std::ranges::count(keywords, source_.keywords[i])) mask |= uint64_t{1} << i;
  }
  return mask;
}

uint64_t ShaderAsset::GetGlobalKeywordMask() {
  const uint64_t version = ShaderGlobals::GetKeywordVersion();
  // Stores the current version and tests the previous one in a single step, so the loop runs only
  // after a keyword change or a new Load.
  if (std::exchange(globalMaskVersion_, version) == version) return globalMask_;
  globalMask_ = 0;
  for (size_t i = 0; i < source_.keywords.size(); ++i) {
    if (ShaderGlobals::IsKeywordEnabled(source_.keywords[i])) globalMask_ |= uint64_t{1} << i;
  }
  return globalMask_;
}

GpuProgram* ShaderAsset::GetVariant(const ShaderSource::Pass& pass, uint64_t keywordMask, Geometry geometry) {
  // Drops keywords that the pass does not declare, so that they cannot cause duplicate programs: a
  // pass mask of 3 turns a request for 6 into 2.
  keywordMask &= pass.keywordMask;
  for (const Variant& variant : variants_) {
    if (variant.pass == &pass && variant.keywordMask == keywordMask && variant.geometry == geometry) {
      return variant.program.get();
    }
  }
  // Leaves no entry behind, so a call made before the device starts does not count as a failed
  // compile.
  if (!GraphicsDevice::IsStarted() || IsDying()) return nullptr;
  const bool isKernel = Cast<ComputeShader>(this);
  variants_.push_back(
      {&pass, keywordMask, geometry, GpuProgram::Compile(source_, pass, keywordMask, geometry, isKernel)});
  // The program keeps its address when the list grows, and lives until the next Load or the
  // shader's destruction.
  return variants_.back().program.get();
}

int ShaderAsset::GetCompiledVariantCount() const { return static_cast<int>(variants_.size()); }

bool ShaderAsset::IsSupported() {
  const auto compiles = [&](const ShaderSource::Pass& pass) { return GetVariant(pass, 0, Geometry::Plain) != nullptr; };
  return GetPassCount() > 0 && std::ranges::all_of(GetPasses(), compiles);
}

TAVRINE_DEFINE(Shader, "Engine.Shader") {}

Ref<Shader> Shader::FromText(std::string_view text) {
  const auto shader = New<Shader>();
  try {
    shader->LoadText(text);
  } catch (const Error&) {
    DestroyImmediate(shader);
    throw;
  }
  return shader;
}

Ref<Shader> Shader::Find(std::string_view name) {
  // Newest first, so a shader loaded after a built-in one of the same name takes its place.
  for (auto asset = GetShaders().rbegin(); asset != GetShaders().rend(); ++asset) {
    Shader* shader = Cast<Shader>(*asset);
    if (shader && !shader->IsDying() && shader->GetName() == name) return shader;
  }
  const std::string_view text = FindBuiltInText(name);
  if (text.empty()) return nullptr;
  const Ref<Shader> shader = FromText(text);
  // Kept from the sweep, so the next Find meets it in the registry and need not parse the text
  // again.
  shader->isBuiltIn_ = shader->keepWhenUnused = true;
  return shader;
}

Shader& Shader::GetError() {
  static Ref<Shader> error;
  // Goes straight to the built-in text, so another shader that has this name is not picked up
  // here.
  if (!error) error = FromText(FindBuiltInText("Engine/Error"));
  error->isBuiltIn_ = true;
  return *error;
}

void VariantCollection::Variant::Declare(Declaration<Variant>& type) {
  type.Field("shader", &Variant::shader)
      .Field("pass", &Variant::pass)
      .Field("keywords", &Variant::keywords)
      .Field("skinned", &Variant::skinned);
}

TAVRINE_DEFINE(VariantCollection, "Engine.VariantCollection") { type.Field("variants", &VariantCollection::variants); }

void VariantCollection::WarmUp(Ref<Shader> shader) const {
  for (const Variant& variant : variants) {
    if (!shader || variant.shader != shader) continue;
    const uint64_t mask =
        shader->GetKeywordMask(std::vector<Keyword>(variant.keywords.begin(), variant.keywords.end()));
    const auto geometry = variant.skinned ? Shader::Geometry::Skinned : Shader::Geometry::Plain;
    const int wanted = shader->FindPass(variant.pass);
    for (int pass = 0; pass < shader->GetPassCount(); ++pass) {
      // An unknown pass name gives -1, which matches no index, so such an entry compiles nothing.
      if (variant.pass.empty() || pass == wanted) shader->GetVariant(shader->GetPasses()[pass], mask, geometry);
    }
  }
}

TAVRINE_DEFINE(ComputeShader, "Engine.ComputeShader") {}

TAVRINE_DEFINE(ConstantBuffer, "Engine.ConstantBuffer") {}

namespace {

std::vector<std::pair<PropertyId, ConstantBuffer::Global>>& GetGlobalBlocks() {
  static std::vector<std::pair<PropertyId, ConstantBuffer::Global>> blocks;
  return blocks;
}

}  // namespace

void ConstantBuffer::SetGlobal(PropertyId id, Ref<ConstantBuffer> buffer, size_t offset, size_t size, bool isPerCopy) {
  auto& blocks = GetGlobalBlocks();
  const auto found = std::ranges::find(blocks, id, &std::pair<PropertyId, Global>::first);
  if (!buffer) {
    if (found != blocks.end()) blocks.erase(found);
    return;
  }
  const Global global{std::move(buffer), offset, size, isPerCopy};
  if (found != blocks.end()) {
    found->second = global;
  } else {
    blocks.emplace_back(id, global);
  }
}

const ConstantBuffer::Global* ConstantBuffer::FindGlobal(PropertyId id) {
  const auto& blocks = GetGlobalBlocks();
  const auto found = std::ranges::find(blocks, id, &std::pair<PropertyId, Global>::first);
  // An entry whose buffer reads as null counts as absent. The pointer must not be kept across a
  // SetGlobal, which may move or erase entries.
  return found != blocks.end() && found->second.buffer ? &found->second : nullptr;
}

void ConstantBuffer::SetBytes(ByteView bytes) {
  // Set only when the length changes, so that contents of equal length reuse the device's storage.
  if (bytes.size() != bytes_.size()) resized_ = true;
  bytes_.assign(bytes.begin(), bytes.end());
  stale_ = true;
}

unsigned ConstantBuffer::GetDeviceBuffer() {
  if (!std::exchange(stale_, false)) return buffer_;
  if (!buffer_) buffer_ = gl::NewBuffer();
  glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
  if (std::exchange(resized_, false)) {
    // A whole block of zeros past the end, so that a block may be bound at any offset within the contents.
    static constexpr std::array<uint8_t, kGuaranteedSize> kZeros{};
    // This leaves the storage undefined, so both the zeros and the contents must be written after
    // it.
    glBufferData(GL_UNIFORM_BUFFER, bytes_.size() + kGuaranteedSize, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_UNIFORM_BUFFER, bytes_.size(), kZeros.size(), kZeros.data());
  }
  glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes_.size(), bytes_.data());
  return buffer_;
}

void ConstantBuffer::OnDestroy() { gl::DeleteBuffer(buffer_); }

}  // namespace tavrine

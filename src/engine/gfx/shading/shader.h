#pragma once

#include <limits>
#include <memory>

#include "engine/assets/asset.h"
#include "engine/gfx/shading/shader_source.h"

namespace tavrine {

class GpuProgram;

/// What drawing and compute shaders share: their source, and a variant for each pass and set of keywords, compiled at
/// first use. A variant that does not compile logs file, pass and line, once.
class ShaderAsset : public Asset {
  TAVRINE_OBJECT(ShaderAsset, Asset)

 public:
  /// How vertices reach a variant.
  enum class Geometry { Plain, Skinned, Instanced };

  ShaderAsset();
  ~ShaderAsset() override;

  /// Reads `path` and what it includes, and takes the name that it declares. Throws Error naming file and line.
  void Load(const std::string& path, const ShaderSource::FileReader& read);
  /// For a text that includes nothing.
  void LoadText(std::string_view text);

  /// The name that its text declares.
  const std::string& GetName() const override { return source_.name; }
  const ShaderSource& GetSource() const { return source_; }
  /// The passes of the level of detail in force.
  std::span<const ShaderSource::Pass> GetPasses() const;
  int GetPassCount() const { return static_cast<int>(GetPasses().size()); }
  /// By name, whatever its case; -1 when absent.
  int FindPass(std::string_view name) const;
  /// The bits of this shader's keywords that are among `keywords`.
  uint64_t GetKeywordMask(std::span<const Keyword> keywords) const;
  uint64_t GetGlobalKeywordMask();
  /// Null when the variant does not compile.
  GpuProgram* GetVariant(const ShaderSource::Pass& pass, uint64_t keywordMask, Geometry geometry);
  int GetCompiledVariantCount() const;
  /// Whether the device compiles every pass without keywords.
  bool IsSupported();

  void OnFieldsRead() override;

 protected:
  void OnDestroy() override;

 private:
  struct File {
    std::string path, text;
    static void Declare(Declaration<File>& type);
  };
  struct Variant;

  std::vector<File> files_;
  ShaderSource source_;
  std::vector<Variant> variants_;
  uint64_t globalMask_ = 0, globalMaskVersion_ = 0;
};

/// Says how a material is drawn. A variant that does not compile draws magenta.
class Shader : public ShaderAsset {
  TAVRINE_OBJECT(Shader, ShaderAsset)

 public:
  /// Shaders use their highest level that is not above this.
  static inline int maximumDetail = std::numeric_limits<int>::max();

  static Ref<Shader> FromText(std::string_view text);
  /// The newest living shader of that name, or none. "Engine/Unlit", "Engine/Sprite", "Engine/Copy" and "Engine/Error"
  /// are always there.
  static Ref<Shader> Find(std::string_view name);
  /// What is drawn in place of a shader that is missing or broken.
  static Shader& GetError();

  bool IsBuiltIn() const { return isBuiltIn_; }

 private:
  bool isBuiltIn_ = false;
};

/// The variants that a game is known to use, so that they can be compiled before they are needed.
class VariantCollection : public Asset {
  TAVRINE_OBJECT(VariantCollection, Asset)

 public:
  struct Variant {
    Ref<Shader> shader;
    /// Empty for every pass.
    std::string pass;
    std::vector<std::string> keywords;
    bool skinned = false;
    static void Declare(Declaration<Variant>& type);
  };

  /// Compiles the variants of one shader. Programs serve every vertex layout, so none has to be named.
  void WarmUp(Ref<Shader> shader) const;

  std::vector<Variant> variants;
};

}  // namespace tavrine

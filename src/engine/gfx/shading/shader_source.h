#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/callback.h"
#include "engine/gfx/shading/render_state.h"
#include "engine/math/math.h"

namespace tavrine {

/// A shader's text, taken apart. The language is described in docs/content-formats.md.
struct ShaderSource {
  /// The text of an included file, by its path relative to where the first file's path starts.
  using FileReader = Callback<std::optional<std::string>(const std::string& path)>;

  struct Property {
    enum class Kind { Float, Vector, Texture };
    enum class Fallback { White, Black, Grey, Clear, Normal };

    PropertyId id;
    Kind kind = Kind::Float;
    Vector4 value;
    /// What a texture property shows while it has no texture.
    Fallback fallback = Fallback::White;
  };

  /// A drawing pass, or a kernel of a compute shader.
  struct Pass {
    std::string name;
    PassTag tag = "SRPDefaultUnlit";
    RenderState state;
    /// Bit i stands for `keywords[i]` of the source.
    uint64_t keywordMask = 0;
    /// GLSL for every stage, then for each alone.
    std::string common, vertex, fragment;
  };

  /// The passes used while the global level of detail is at least `detail`.
  struct Level {
    int detail = 0;
    std::vector<Pass> passes;
  };

  /// Throws Error naming file and line.
  static ShaderSource Parse(const std::string& path, const FileReader& read);

  const Property* FindProperty(PropertyId id) const;

  std::string name;
  int queue = RenderQueue::kOpaque;
  std::vector<Property> properties;
  std::vector<Keyword> keywords;
  /// The most names that `instanced` may hold.
  static constexpr size_t kMaxInstanced = 16;
  /// Numbers that each copy of an instanced draw takes from its own renderer, in the order of their slots: renderers
  /// whose values differ in these alone can be copies of one draw.
  std::vector<PropertyId> instanced;
  /// Highest detail first.
  std::vector<Level> levels;
  /// By the file numbers of the code's #line directives.
  std::vector<std::string> files;
};

}  // namespace tavrine

#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace tavrine {

enum class NameKind { Property, Keyword, PassTag };

/// A case-sensitive name turned into a small number that holds for the whole process. Text converts to it, at the price
/// of a hash lookup: code that runs every frame keeps the name in a constant. Main thread only.
template <NameKind Kind>
class ShaderName {
 public:
  /// The empty name, number 0.
  constexpr ShaderName() = default;
  ShaderName(std::string_view name);
  ShaderName(const char* name) : ShaderName(std::string_view(name)) {}
  ShaderName(const std::string& name) : ShaderName(std::string_view(name)) {}

  /// The empty name for a number that was never handed out.
  static ShaderName FromIndex(int index);

  int GetIndex() const { return index_; }
  const std::string& ToString() const;
  auto operator<=>(const ShaderName&) const = default;

 private:
  int index_ = 0;
};

/// Names a uniform, a texture or a constant buffer.
using PropertyId = ShaderName<NameKind::Property>;
/// Names a preprocessor switch that selects shader variants.
using Keyword = ShaderName<NameKind::Keyword>;
/// Names the kind of draw that a shader pass is meant for.
using PassTag = ShaderName<NameKind::PassTag>;

}  // namespace tavrine

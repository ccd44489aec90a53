#pragma once

#include <optional>

#include "core/json_element.h"

namespace tavrine {

/// The start-up query service's answer, which says where the content is and where reports go.
class QueryAnswer {
 public:
  using Keys = JsonObject::Keys;

  /// Null when the text is no JSON object.
  static std::shared_ptr<const QueryAnswer> Parse(std::string_view text);

  /// The answer of this boot; null until there is one.
  static inline std::shared_ptr<const QueryAnswer> current;

  const JsonObject& GetRoot() const { return *root_->As<JsonObject>(); }
  /// The text form of whatever is there; none when nothing or null is.
  std::optional<std::string> FindText(Keys keys) const;
  std::string GetText(Keys keys) const { return FindText(keys).value_or(""); }
  /// None unless it is a boolean.
  std::optional<bool> FindFlag(Keys keys) const;
  /// The text without the backslashes of escaped slashes.
  std::optional<std::string> FindAddress(Keys keys) const;

 private:
  std::unique_ptr<JsonElement> root_;
};

}  // namespace tavrine

/*
 * Parses the query service's JSON once and then answers typed lookups from the kept tree, turning
 * missing or unfit values into an empty optional.
 */
#include "core/query_answer.h"

namespace tavrine {

std::shared_ptr<const QueryAnswer> QueryAnswer::Parse(std::string_view text) {
  const auto answer = std::make_shared<QueryAnswer>();
  try {
    answer->root_ = JsonConvert::AnalysisJson(text);
  } catch (const JsonAnalysisException&) {
    return nullptr;
  }
  // An array or a bare number can parse without an exception, but GetRoot dereferences the object
  // cast unchecked, so such roots must stop here.
  return answer->root_->As<JsonObject>() ? answer : nullptr;
}

std::optional<std::string> QueryAnswer::FindText(Keys keys) const {
  const JsonElement* element = GetRoot().GetValue(keys);
  return element && !element->As<JsonNull>() ? std::optional(element->ToString()) : std::nullopt;
}

std::optional<bool> QueryAnswer::FindFlag(Keys keys) const {
  const auto* flag = GetRoot().GetValue<JsonBoolean>(keys);
  return flag ? std::optional(flag->value) : std::nullopt;
}

std::optional<std::string> QueryAnswer::FindAddress(Keys keys) const {
  auto address = FindText(keys);
  if (address) std::erase(*address, '\\');
  return address;
}

}  // namespace tavrine

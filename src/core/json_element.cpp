/*
 * Prints, compares and searches a parsed JSON tree, recursing through its arrays and objects.
 * Equals first casts the other node to its own kind, so nodes of different kinds are unequal, and
 * containers then compare their children.
 */
#include "core/json_element.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"

namespace tavrine {

std::string JsonArray::ToString() const {
  std::vector<std::string> parts;
  for (const auto& element : elements) parts.push_back(element->ToString());
  return Format("[{0}]", Join(parts, ","));
}

bool JsonArray::Equals(const JsonElement& other) const {
  const auto* array = other.As<JsonArray>();
  return array && std::ranges::equal(elements, array->elements, [](auto& a, auto& b) { return a->Equals(*b); });
}

const JsonElement* JsonObject::GetValue(Keys keys) const {
  // An empty key list gives null, not this object.
  const JsonElement* element = keys.size() ? this : nullptr;
  for (const std::string_view key : keys) {
    const auto* object = element->As<JsonObject>();
    const auto* member = object ? FindValue(object->members, std::string(key)) : nullptr;
    if (!member) return nullptr;
    element = member->get();
  }
  return element;
}

std::string JsonObject::ToString() const {
  std::vector<std::string> parts;
  for (const auto& [name, element] : members) {
    // Quotes are added here because a string prints bare: a member a holding x gives "a":"x", but
    // a holding [x] gives "a":[x].
    parts.push_back(Format(element->As<JsonString>() ? R"("{0}":"{1}")" : R"("{0}":{1})", name, *element));
  }
  return '{' + Join(parts, ",") + '}';
}

bool JsonObject::Equals(const JsonElement& other) const {
  const auto* object = other.As<JsonObject>();
  return object && members.size() == object->members.size() && std::ranges::all_of(members, [&](const auto& member) {
           // Equal sizes plus a lookup by name make member order irrelevant.
           const JsonElement* twin = object->GetValue({member.first});
           return twin && member.second->Equals(*twin);
         });
}

bool JsonNumber::Equals(const JsonElement& other) const {
  const auto* number = other.As<JsonNumber>();
  // NaN differs from itself under ==, so two NaNs are matched explicitly.
  return number && (value == number->value || (std::isnan(value) && std::isnan(number->value)));
}

bool JsonBoolean::Equals(const JsonElement& other) const {
  const auto* boolean = other.As<JsonBoolean>();
  return boolean && value == boolean->value;
}

}  // namespace tavrine

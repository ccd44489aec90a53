#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/containers.h"
#include "engine/base/format.h"

namespace tavrine {

/// A node of the tree that JsonConvert reads. The text came from outside, so any node may be of any kind: ask with As.
class JsonElement {
 public:
  virtual ~JsonElement() = default;

  /// The compact text form. A string gives its bare value, also inside an array.
  virtual std::string ToString() const = 0;
  /// By content, except that a string equals only itself.
  virtual bool Equals(const JsonElement& other) const { return this == &other; }

  /// Null when the element is of another kind.
  template <class Kind>
  const Kind* As() const {
    return dynamic_cast<const Kind*>(this);
  }
};

class JsonArray final : public JsonElement {
 public:
  std::string ToString() const override;
  bool Equals(const JsonElement& other) const override;

  std::vector<std::unique_ptr<JsonElement>> elements;
};

class JsonObject final : public JsonElement {
 public:
  using Keys = std::initializer_list<std::string_view>;

  /// Follows the names through nested objects; null when they lead nowhere.
  const JsonElement* GetValue(Keys keys) const;
  /// The same, and null for an element of another kind.
  template <class Kind>
  const Kind* GetValue(Keys keys) const {
    return dynamic_cast<const Kind*>(GetValue(keys));
  }
  const JsonArray* GetArrayValue(Keys keys) const { return GetValue<JsonArray>(keys); }

  std::string ToString() const override;
  bool Equals(const JsonElement& other) const override;

  OrderedMap<std::string, std::unique_ptr<JsonElement>> members;
};

class JsonString final : public JsonElement {
 public:
  explicit JsonString(std::string text) : value(std::move(text)) {}
  std::string ToString() const override { return value; }

  /// Exactly what stood between the quotes: escapes are not decoded.
  std::string value;
};

class JsonNumber final : public JsonElement {
 public:
  explicit JsonNumber(double number) : value(number) {}
  std::string ToString() const override { return ToText(value); }
  bool Equals(const JsonElement& other) const override;

  double value;
};

class JsonBoolean final : public JsonElement {
 public:
  explicit JsonBoolean(bool flag) : value(flag) {}
  std::string ToString() const override { return value ? "true" : "false"; }
  bool Equals(const JsonElement& other) const override;

  bool value;
};

class JsonNull final : public JsonElement {
 public:
  std::string ToString() const override { return "null"; }
  bool Equals(const JsonElement& other) const override { return other.As<JsonNull>(); }
};

class JsonAnalysisException : public Error {
 public:
  JsonAnalysisException(const std::string& message, int faultIndex) : Error(message), index(faultIndex) {}

  /// Where the fault is, in UTF-16 units.
  int index;
};

struct JsonConvert {
  /// Reads the dialect of the start-up services: trailing commas are allowed, exponents are not, escapes stay as they
  /// are written, and what follows the root is ignored. Gives an object or an array; throws JsonAnalysisException.
  static std::unique_ptr<JsonElement> AnalysisJson(std::string_view text);
};

}  // namespace tavrine

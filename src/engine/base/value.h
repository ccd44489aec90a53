#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// A tree of plain data: what JSON sources, bundles and saved preferences have in common.
class Value {
 public:
  using List = std::vector<Value>;
  /// Members keep their order.
  using Record = std::vector<std::pair<std::string, Value>>;
  /// An object in a bundle: the `index`th of the asset with that name and type.
  struct Link {
    std::string bundle, asset, type;
    int index = 0;

    bool operator==(const Link&) const = default;
  };

  Value() = default;
  template <class T>
  requires(!std::is_same_v<T, Value>) Value(T value) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      data_ = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      data_ = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      data_ = std::string(std::move(value));
    } else {
      data_ = std::move(value);
    }
  }
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(Value) noexcept;
  ~Value();

  /// Throws DataError. Comments are allowed.
  static Value FromJson(std::string_view text);
  std::string ToJson() const;
  /// The binary form; Decode throws DataError.
  static Value Decode(ByteReader& reader);
  void Encode(ByteWriter& writer) const;

  bool IsNull() const { return data_.index() == 0; }
  /// Null unless the value is a T: bool, int64_t, double, std::string, Bytes, List, Record or Link.
  template <class T>
  const T* GetIf() const {
    return std::get_if<T>(&data_);
  }

  // Each throws DataError for a value of another kind.
  bool AsBool() const;
  int64_t AsInteger() const;
  double AsNumber() const;
  const std::string& AsText() const;
  const List& AsList() const;
  const Record& AsRecord() const;
  const Link& AsLink() const;

  /// A record's member; null when it is absent or this is no record.
  const Value& operator[](std::string_view name) const;
  /// A copy of this record without the named members.
  Value Without(std::initializer_list<std::string_view> names) const;
  bool operator==(const Value&) const;

 private:
  template <class T>
  const T& As(const char* wanted) const;
  static Value Decode(ByteReader& reader, int depth);

  std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, List, Record, Link> data_;
};

}  // namespace tavrine

/*
 * Holds the conversions and typed access of a tree of plain data. JSON passes through the
 * library's own tree, with one Convert for each direction, while the binary form is read and
 * written straight from the bytes by recursion. Both readers limit nesting through CheckDepth and
 * report bad input as DataError. The binary tag is the index of the variant's alternative, so the
 * variant, Kind and the switch in Decode must change together, and a new order makes saved data
 * unreadable.
 */
#include "engine/base/value.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tavrine {
namespace {

using Json = nlohmann::ordered_json;

/// In the order of the variant's alternatives; the number is the tag of the binary form.
enum class Kind : uint8_t { Null, Boolean, Integer, Number, Text, Bytes, List, Record, Link };

// Every level costs stack in the recursive readers, so the limit keeps hostile or broken input
// from exhausting it. Depth 128 still passes, 129 throws.
void CheckDepth(int depth) {
  if (depth > 128) throw DataError("the data is nested too deeply");
}

Value Convert(const Json& json) {
  if (json.is_boolean()) return json.get<bool>();
  // Must precede the next test, since is_number holds for integers too and would turn them into
  // doubles.
  if (json.is_number_integer()) return json.get<int64_t>();
  if (json.is_number()) return json.get<double>();
  if (json.is_string()) return json.get<std::string>();
  if (json.is_array()) {
    Value::List list;
    for (const Json& element : json) list.push_back(Convert(element));
    return list;
  }
  if (!json.is_object()) return {};
  Value::Record record;
  for (const auto& member : json.items()) record.emplace_back(member.key(), Convert(member.value()));
  return record;
}

Json Convert(const Value& value) {
  if (const auto* flag = value.GetIf<bool>()) return *flag;
  if (const auto* integer = value.GetIf<int64_t>()) return *integer;
  if (const auto* number = value.GetIf<double>()) return *number;
  if (const auto* text = value.GetIf<std::string>()) return *text;
  if (value.IsNull()) return nullptr;
  if (const auto* list = value.GetIf<Value::List>()) {
    Json array = Json::array();
    for (const Value& element : *list) array.push_back(Convert(element));
    return array;
  }
  // Only a Record should get this far. Bytes and Link have no JSON form, and AsRecord throws
  // DataError for them.
  Json object = Json::object();
  for (const auto& [name, member] : value.AsRecord()) object[name] = Convert(member);
  return object;
}

}  // namespace

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value::~Value() = default;
bool Value::operator==(const Value&) const = default;

// The argument is a finished copy before data_ changes, so a value may be assigned one of its own
// members, as in v = v["a"].
Value& Value::operator=(Value other) noexcept {
  data_ = std::move(other.data_);
  return *this;
}

Value Value::FromJson(std::string_view text) {
  const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
    CheckDepth(depth);
    return true;
  };
  try {
    return Convert(Json::parse(text, limitDepth, /*allow_exceptions=*/true, /*ignore_comments=*/true));
  } catch (const Json::exception& error) {
    const std::string_view message = error.what();
    // The library's messages open with a bracketed tag such as "[json.exception.parse_error.101]
    // ", which is cut at the first space. Without a space, npos + 1 wraps to 0 and the whole
    // message stays.
    throw DataError(std::string(message.substr(message.find(' ') + 1)));
  }
}

// Compact, with non-ASCII text left unescaped; malformed UTF-8 becomes U+FFFD instead of throwing.
std::string Value::ToJson() const { return Convert(*this).dump(-1, ' ', false, Json::error_handler_t::replace); }

Value Value::Decode(ByteReader& reader) { return Decode(reader, 0); }

Value Value::Decode(ByteReader& reader, int depth) {
  CheckDepth(depth);
  const auto readName = [&] { return std::string(reader.ReadText<uint16_t>()); };
  switch (const auto kind = reader.Read<Kind>()) {
    case Kind::Null:
      return {};
    case Kind::Boolean:
      return reader.Read<uint8_t>() != 0;
    case Kind::Integer:
      return reader.Read<int64_t>();
    case Kind::Number:
      return reader.Read<double>();
    case Kind::Text:
      return reader.ReadText<uint32_t>();
    case Kind::Bytes:
      return ToBytes(reader.ReadText<uint32_t>());
    case Kind::List: {
      List list;
      for (int left = reader.ReadCount(1); left > 0; --left) list.push_back(Decode(reader, depth + 1));
      return list;
    }
    case Kind::Record: {
      Record record;
      // Braces evaluate from left to right, so the name is read before its value, as Encode wrote
      // them. Arguments of a plain call would have no such order. The same holds for the Link
      // below.
      for (int left = reader.ReadCount(3); left > 0; --left) record.push_back({readName(), Decode(reader, depth + 1)});
      return record;
    }
    case Kind::Link:
      return Link{readName(), readName(), readName(), reader.Read<int32_t>()};
    default:
      throw DataError("unknown kind of value {0}", kind);
  }
}

void Value::Encode(ByteWriter& writer) const {
  // The tag goes first and is all that Null writes. {"a": true} becomes tag 7, count 1, name
  // length 1, "a", tag 1 and a final 1.
  writer.Write<uint8_t>(data_.index());
  if (const auto* flag = GetIf<bool>()) {
    writer.Write<uint8_t>(*flag);
  } else if (const auto* integer = GetIf<int64_t>()) {
    writer.Write<int64_t>(*integer);
  } else if (const auto* number = GetIf<double>()) {
    writer.Write<double>(*number);
  } else if (const auto* text = GetIf<std::string>()) {
    writer.WriteText<uint32_t>(*text);
  } else if (const auto* bytes = GetIf<Bytes>()) {
    writer.WriteText<uint32_t>(tavrine::AsText(*bytes));
  } else if (const auto* list = GetIf<List>()) {
    writer.Write<int32_t>(list->size());
    for (const Value& element : *list) element.Encode(writer);
  } else if (const auto* record = GetIf<Record>()) {
    writer.Write<int32_t>(record->size());
    for (const auto& [name, member] : *record) member.Encode(writer.WriteText<uint16_t>(name));
  } else if (const auto* link = GetIf<Link>()) {
    writer.WriteText<uint16_t>(link->bundle).WriteText<uint16_t>(link->asset).WriteText<uint16_t>(link->type);
    writer.Write<int32_t>(link->index);
  }
}

template <class T>
const T& Value::As(const char* wanted) const {
  if (const T* value = GetIf<T>()) return *value;
  throw DataError("{0} expected, got {1}", wanted, static_cast<Kind>(data_.index()));
}

bool Value::AsBool() const { return As<bool>("Boolean"); }
int64_t Value::AsInteger() const { return As<int64_t>("Integer"); }
// JSON reads 2 as an Integer and 2.5 as a Number, so both are accepted here. AsInteger does not
// return the favour: it throws for a Number.
double Value::AsNumber() const { return GetIf<int64_t>() ? static_cast<double>(AsInteger()) : As<double>("Number"); }
const std::string& Value::AsText() const { return As<std::string>("Text"); }
const Value::List& Value::AsList() const { return As<List>("List"); }
const Value::Record& Value::AsRecord() const { return As<Record>("Record"); }
const Value::Link& Value::AsLink() const { return As<Link>("Link"); }

const Value& Value::operator[](std::string_view name) const {
  // Static, so the reference outlives the call and lookups can be chained: v["a"]["b"] is null
  // when "a" is missing. The search is linear and finds the first of equal names.
  static const Value absent;
  const auto* record = GetIf<Record>();
  if (!record) return absent;
  const auto member = std::ranges::find(*record, name, &Record::value_type::first);
  return member == record->end() ? absent : member->second;
}

Value Value::Without(std::initializer_list<std::string_view> names) const {
  Record rest = AsRecord();
  std::erase_if(rest, [&](const auto& member) { return std::ranges::count(names, member.first) > 0; });
  return rest;
}

}  // namespace tavrine

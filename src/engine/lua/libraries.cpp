#include <bit>

#include "engine/lua/runtime.h"

// 64-bit integers, and the "struct" library.
namespace tavrine {
namespace {

template <class T>
T Divide(T a, T b, bool wantsRemainder) {
  if (b == 0) throw Error("division by zero");
  // The one quotient that does not fit wraps, as sums and products do.
  if (std::is_signed_v<T> && b == static_cast<T>(-1)) return wantsRemainder ? 0 : 0 - static_cast<uint64_t>(a);
  return wantsRemainder ? a % b : a / b;
}

template <class T>
void BindInteger(LuaModule& lua, std::string_view name) {
  using Bits = uint64_t;
  lua.Class<T>(name)
      .Function(
          "New", [](T value) { return value; }, [](uint32_t low, uint32_t high) { return T(Bits(high) << 32 | low); })
      .Function("ToNumber", [](T value) { return static_cast<double>(value); })
      .Function("ToWords", [](T value) { return std::pair(uint32_t(value), uint32_t(Bits(value) >> 32)); })
      .Function("__tostring", [](T value) { return ToText(value); })
      .Function("__add", [](T a, T b) { return T(Bits(a) + Bits(b)); })
      .Function("__sub", [](T a, T b) { return T(Bits(a) - Bits(b)); })
      .Function("__mul", [](T a, T b) { return T(Bits(a) * Bits(b)); })
      .Function("__div", [](T a, T b) { return Divide(a, b, false); })
      .Function("__mod", [](T a, T b) { return Divide(a, b, true); })
      .Function("__unm", [](T a, T) { return T(0 - Bits(a)); })
      .Function("__eq", [](T a, T b) { return a == b; })
      .Function("__lt", [](T a, T b) { return a < b; })
      .Function("__le", [](T a, T b) { return a <= b; });
}

/// Walks a format of the struct library; docs/lua-api.md lists the options.
class StructFormat {
 public:
  struct Item {
    char option;
    int size;
    /// Bytes to skip first, for alignment.
    int padding;
  };

  explicit StructFormat(std::string_view format) : rest_(format) {}

  /// The next item, for data that has reached `offset`.
  std::optional<Item> Next(size_t offset) {
    while (!rest_.empty()) {
      const char option = rest_.front();
      rest_.remove_prefix(1);
      if (option == '<' || option == '>' || option == '=') {
        isBigEndian_ = option == '>';
      } else if (option == '!') {
        alignment_ = ReadCount(8);
        if (!std::has_single_bit(static_cast<unsigned>(alignment_))) throw Error("the alignment is no power of 2");
      } else if (option != ' ') {
        const int size = GetSize(option);
        const int unit = option == 'c' || size == 0 ? 1 : std::min(size, alignment_);
        return Item{option, size, static_cast<int>((unit - offset % unit) % unit)};
      }
    }
    return std::nullopt;
  }

  void Write(std::string& out, uint64_t bits, int size) const {
    for (int i = 0; i < size; ++i) out += static_cast<char>(bits >> 8 * (isBigEndian_ ? size - 1 - i : i));
  }

  uint64_t Read(ByteReader& reader, int size) const {
    uint64_t bits = 0;
    for (int i = 0; i < size; ++i) bits |= uint64_t{reader.Read<uint8_t>()} << 8 * (isBigEndian_ ? size - 1 - i : i);
    return bits;
  }

 private:
  int ReadCount(int fallback) {
    const std::string_view digits = rest_.substr(0, rest_.find_first_not_of("0123456789"));
    rest_.remove_prefix(digits.size());
    const auto count = digits.empty() ? fallback : ParseNumber<int>(digits);
    if (!count) throw Error("a size in the format is too large");
    return *count;
  }

  int GetSize(char option) {
    if (option == 'c') return ReadCount(1);
    if (option == 'i' || option == 'I') {
      const int size = ReadCount(4);
      if (size < 1 || size > 8) throw Error("an integer cannot have {0} bytes", size);
      return size;
    }
    constexpr std::string_view kOptions = "sxbBhHflLTd";
    constexpr int kSizes[] = {0, 1, 1, 1, 2, 2, 4, 8, 8, 8, 8};
    if (!Contains(kOptions, {&option, 1})) throw Error("invalid format option '{0}'", option);
    return kSizes[kOptions.find(option)];
  }

  std::string_view rest_;
  bool isBigEndian_ = false;
  int alignment_ = 1;
};

uint64_t ToBits(LuaStack& stack, int index, char option) {
  if (option == 'f') return std::bit_cast<uint32_t>(stack.Get<float>(index));
  if (option == 'd') return std::bit_cast<uint64_t>(stack.Get<double>(index));
  const bool isLarge = stack.GetKind(index) == LuaKind::Number && stack.ToNumber(index) > 0;
  return isLarge ? stack.Get<uint64_t>(index) : stack.Get<int64_t>(index);
}

double FromBits(uint64_t bits, const StructFormat::Item& item) {
  if (item.option == 'f') return std::bit_cast<float>(static_cast<uint32_t>(bits));
  if (item.option == 'd') return std::bit_cast<double>(bits);
  const int unused = 64 - 8 * item.size;
  return std::islower(item.option) ? static_cast<double>(static_cast<int64_t>(bits << unused) >> unused)
                                   : static_cast<double>(bits);
}

int Pack(LuaStack& stack) {
  StructFormat format(stack.ToText(1));
  std::string out;
  int index = 1;
  while (const auto item = format.Next(out.size())) {
    out.append(item->padding + (item->option == 'x'), '\0');
    if (item->option == 'c' || item->option == 's') {
      if (stack.IsNil(++index)) stack.Refuse(index, "string");
      const std::string_view text = stack.ToText(index);
      if (std::ssize(text) < item->size) throw Error("string too short");
      out += item->size == 0 ? text : text.substr(0, item->size);
      if (item->option == 's') out += '\0';
    } else if (item->option != 'x') {
      format.Write(out, ToBits(stack, ++index, item->option), item->size);
    }
  }
  stack.Push(out);
  return 1;
}

int Unpack(LuaStack& stack) {
  StructFormat format(stack.ToText(1));
  const std::string_view data = stack.ToText(2);
  ByteReader reader(AsBytes(data));
  reader.Seek(int64_t{stack.Get<std::optional<int>>(3).value_or(1)} - 1);
  const int base = stack.GetCount();
  while (const auto item = format.Next(reader.GetPosition())) {
    if (!lua_checkstack(stack.GetThread(), 2)) throw Error("too many results");
    reader.ReadBytes(item->padding + (item->option == 'x'));
    if (item->option == 's') {
      const size_t end = data.find('\0', reader.GetPosition());
      if (end == data.npos) throw Error("unfinished string in data");
      stack.Push(reader.ReadBytes(end - reader.GetPosition()));
      reader.ReadBytes(1);
    } else if (item->option == 'c' && item->size == 0) {
      // The number before it is its length, and is no result.
      if (stack.GetCount() == base || stack.GetKind(stack.GetCount()) != LuaKind::Number) {
        throw Error("format 'c0' needs a previous size");
      }
      const int size = stack.Get<int>(stack.GetCount());
      lua_pop(stack.GetThread(), 1);
      stack.Push(reader.ReadBytes(size));
    } else if (item->option == 'c') {
      stack.Push(reader.ReadBytes(item->size));
    } else if (item->option != 'x') {
      stack.PushNumber(FromBits(format.Read(reader, item->size), *item));
    }
  }
  stack.PushNumber(static_cast<double>(reader.GetPosition() + 1));
  return stack.GetCount() - base;
}

double GetPackedSize(std::string_view text) {
  StructFormat format(text);
  size_t size = 0;
  while (const auto item = format.Next(size)) {
    if (item->size == 0) throw Error("options 'c0' and 's' have no fixed size");
    size += item->padding + static_cast<size_t>(item->size);
  }
  return static_cast<double>(size);
}

}  // namespace

template <class T>
LuaMatch detail::WideValue<T>::Match(LuaStack& stack, int index) {
  return detail::MatchIf(stack.FindInstance(index, luaType<T>), stack.MatchNumber(index) != LuaMatch::None);
}

template <class T>
T detail::WideValue<T>::Get(LuaStack& stack, int index) {
  for (const LuaType* type : {&luaType<int64_t>, &luaType<uint64_t>}) {
    if (const void* held = stack.FindInstance(index, *type)) return *static_cast<const T*>(held);
  }
  const auto exact = stack.GetKind(index) == LuaKind::String ? ParseNumber<T>(stack.ToText(index)) : std::nullopt;
  return exact ? *exact : Saturate<T>(stack.ToNumber(index));
}

template <class T>
void detail::WideValue<T>::Push(LuaStack& stack, T value) {
  stack.PushInstance(std::make_shared<T>(value), luaType<T>);
}

template struct detail::WideValue<int64_t>;
template struct detail::WideValue<uint64_t>;

void BindIntegers(LuaModule& lua) {
  BindInteger<int64_t>(lua, "int64");
  BindInteger<uint64_t>(lua, "uint64");
}

void BindStructLibrary(LuaModule library) {
  library.RawFunction("pack", &Pack).RawFunction("unpack", &Unpack).Function("size", &GetPackedSize);
}

}  // namespace tavrine

#include "content/packs/string_pool.h"

#include "content/cache/webgl_shared_buffers.h"

namespace tavrine {
namespace {

/// An entry is empty until it is first asked for.
std::vector<std::string> strings;
/// The list of starts, then the texts.
WebGLSharedBuffers::Buffer stringBuffer;

std::array<std::string, StringPool::maxLuaStrCount> luaStrings;
int luaStrCount = 0;

ByteView FindText(ByteView table, int index, int count) {
  ByteReader reader(table);
  reader.Seek(4 * int64_t{index});
  const int64_t start = reader.Read<int32_t>();
  const int64_t end = index + 1 < count ? reader.Read<int32_t>() : std::ssize(table);
  return reader.Slice(start, end - start);
}

}  // namespace

void StringPool::Initialize() {
  // Room for a usual name in every place, so that converting names takes no memory once the ring has gone round.
  constexpr size_t kUsualLength = 64;
  for (std::string& text : luaStrings) {
    text.clear();
    text.reserve(kUsualLength);
  }
  luaStrCount = 0;
}

void StringPool::Reset() {
  Initialize();
  strings.clear();
  WebGLSharedBuffers::Release(std::move(stringBuffer), WebGLSharedBuffers::DestroyType::Immediate);
}

void StringPool::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  const int count = reader.ReadCount(sizeof(int32_t));
  const ByteView table = reader.ReadBytes(reader.GetRemaining());
  // Checked now, so that no later lookup can fail.
  for (int index = 0; index < count; ++index) FindText(table, index, count);

  Reset();
  strings.resize(count);
  stringBuffer = WebGLSharedBuffers::Allocate(static_cast<int>(table.size()), "StringPoolBuffer");
  std::ranges::copy(table, stringBuffer->bytes.begin());
}

const std::string& StringPool::GetString(int index) {
  static const std::string none;
  if (index < 0 || index >= std::ssize(strings)) return none;
  std::string& text = strings[index];
  if (text.empty()) text = AsText(FindText(stringBuffer->bytes, index, static_cast<int>(strings.size())));
  return text;
}

int StringPool::LuaStringToId(std::string_view str) {
  if (str.empty()) return -1;
  if (luaStrCount == maxLuaStrCount) luaStrCount = 0;
  luaStrings[luaStrCount] = str;
  return luaStrCount++;
}

const std::string& StringPool::LuaStringById(int id) {
  static const std::string none;
  return id >= 0 && id < maxLuaStrCount ? luaStrings[id] : none;
}

}  // namespace tavrine

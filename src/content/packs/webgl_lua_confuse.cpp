/*
 * Loads the two rename tables from one section and looks names up in the one that the profiling
 * flag selects. A name without an entry comes back unchanged, and there is no fallback to the
 * other table.
 */
#include "content/packs/webgl_lua_confuse.h"

namespace tavrine {

void WebGLLuaConfuse::ReadDataInBuffer(ByteView section) {
  oldNewDic_.clear();
  oldNewInProfileDic_.clear();
  StringMap<std::string>* table = &oldNewDic_;
  for (ByteReader reader(section); reader.GetRemaining() > 0;) {
    const std::string_view oldName = reader.ReadText<int16_t>();
    const std::string_view newName = reader.ReadText<int16_t>();
    // Both names must equal the flag; the pair itself is not stored, and all later pairs go to the
    // profiling table.
    if (oldName == openProfileConfuseSplitFlag && newName == openProfileConfuseSplitFlag) {
      table = &oldNewInProfileDic_;
    } else {
      table->try_emplace(std::string(oldName), newName);
    }
  }
}

std::string WebGLLuaConfuse::TryGetNewName(std::string_view oldName) {
  const std::string* newName = FindValue(isOpenProfile ? oldNewInProfileDic_ : oldNewDic_, oldName);
  return isReadLuaInAssetBundle && newName ? *newName : std::string(oldName);
}

}  // namespace tavrine

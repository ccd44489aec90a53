/*
 * Serves Lua source to the state out of a fixed set of packs, one per slot. TryAddLuaBundle fills
 * a slot, lists its file names and may require a module; ReadFile then finds the slot by name and
 * loads the bytes from its pack. The login slot's names must be listed before the first read.
 * Packs are dropped by OnEnterGameScene, for the login slot, or by Dispose.
 */
#include "scripting/lua_bundle_loader.h"

#include "content/packs/webgl_lua_confuse.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using DestroyType = WebGLSharedBuffers::DestroyType;

constexpr int kLoginUnloadCheckSeconds = 30;

}  // namespace

bool LuaBundleLoader::ReadLuaFileInBundle() {
  return SystemInfos::GetIsAssetBundle() && WebGLLuaConfuse::isReadLuaInAssetBundle;
}

void LuaBundleLoader::Dispose() {
  // Emptied first, since TryAddLuaBundle takes no pack without it.
  runChunk_ = {};
  for (Slot& slot : slots_) {
    if (!slot.pack) continue;
    std::exchange(slot.pack, {})->Dispose(DestroyType::Immediate);
    slot.isReleased = true;
  }
}

void LuaBundleLoader::Update() {
  // Zero means that no check is pending; the check runs once and then clears itself.
  if (nextCheckLoginLuaAbUnloadStateTime_ > 0 && SRPTime::GetFrameTime() >= nextCheckLoginLuaAbUnloadStateTime_) {
    nextCheckLoginLuaAbUnloadStateTime_ = 0;
    if (GetLoginSlot().pack) {
      WebGLLogs::LogError(Format("[LuaBundleLoader] 优化失效, 没有释放掉loginLuaAb，将占用额外内存, 请重新收集, {0}",
                                 kLoginLuaLzmaName));
    }
  }
  for (const Slot& slot : slots_) {
    if (slot.pack) slot.pack->TryCompactionBuffer();
  }
}

void LuaBundleLoader::TryAddLuaBundle(std::string_view bundleName, Pack pack) {
  Slot* slot = FindSlot(bundleName);
  if (!runChunk_ || !slot || slot->pack) return;
  slot->pack = std::move(pack);
  // Names are listed only for a slot's first pack. GetAbName removes names as they are read, and
  // listing them again would bring those back.
  if (slot->luaNames) return;
  const std::vector<std::string>& names = slot->pack->GetAllAssetNames();
  slot->luaNames.emplace(names.begin(), names.end());
  // Comes after the names are stored, because the require leads back into ReadFile, which searches
  // them.
  if (!slot->stringModule.empty()) RequireLuaFile(slot->stringModule);
}

void LuaBundleLoader::RequireLuaFile(std::string_view luaName) {
  try {
    runChunk_(Format("require(\"{0}\")", luaName), std::string(luaName));
  } catch (const std::exception& error) {
    WebGLLogs::LogError(error.what());
  }
}

std::optional<ByteView> LuaBundleLoader::ReadFile(std::string_view fileName) {
  if (!GetLoginSlot().luaNames) {
    WebGLLogs::LogError(Format("[LuaBundleLoader] BigBug,  loginAB还没有初始完毕？不符合预期， {0}", fileName));
    return std::nullopt;
  }
  // `lib/Startup.lua` becomes `startup`. Without a slash, rfind gives npos, and adding 1 wraps to
  // 0, so the whole name is kept.
  const std::string luaName = ToLower(SplitOnce(fileName.substr(fileName.rfind('/') + 1), '.').first);
  const Slot* slot = GetAbName(luaName);
  if (slot && slot->pack) return slot->pack->LoadLuaBytes(luaName);
  // Without a slot, a bundle name is made up for the log from the first character, decoded so that
  // a multi-byte one is not cut.
  const std::string abName = slot ? std::string(slot->name) : "lua/" + EncodeUtf8(DecodeUtf8(luaName).substr(0, 1));
  const char* line = slot && slot->isReleased ? "[LuaBundleLoader] ReadFile, AB已被释放，无法再请求加载 {0} , {1},  {2}"
                                              : "[LuaBundleLoader] ReadFile, 不存在luaAbItem {0} , {1}, {2}";
  WebGLLogs::LogError(Format(line, fileName, abName, luaName));
  return std::nullopt;
}

void LuaBundleLoader::ReleaseLuaAbBuffer(std::string_view abName, DestroyType destroyType) {
  const Slot* slot = FindSlot(abName);
  if (slot && slot->pack) return slot->pack->ReleaseLoadedBuffer(destroyType);
  WebGLLogs::LogError(Format("[LuaBundleLoader] ClearLoadBuffer, 不存在luaAbItem {0}", abName));
}

void LuaBundleLoader::OnEnterGameScene() {
  if (const Pack login = std::exchange(GetLoginSlot().pack, {})) login->Dispose(DestroyType::Immediate);
  // The fraction is cut off: entering at 12.7 seconds sets the check for 42.
  nextCheckLoginLuaAbUnloadStateTime_ = static_cast<int>(SRPTime::GetFrameTime()) + kLoginUnloadCheckSeconds;
}

void LuaBundleLoader::OnExtendedListCreateSucc() { ReleaseLuaAbBuffer(kGameLuaLzmaName, DestroyType::Immediate); }

LuaBundleLoader::Slot* LuaBundleLoader::FindSlot(std::string_view abName) {
  const auto slot = std::ranges::find(slots_, abName, &Slot::name);
  return slot == slots_.end() ? nullptr : &*slot;
}

LuaBundleLoader::Slot* LuaBundleLoader::GetAbName(const std::string& luaName) {
  for (Slot& slot : slots_) {
    // erase returns 1 on a hit, so finding a name also removes it, even if the slot's pack is
    // gone.
    if (slot.luaNames && slot.luaNames->erase(luaName)) return &slot;
  }
  return nullptr;
}

}  // namespace tavrine

/*
 * Keeps the table of sprites that have copies in combined atlases and decides, from the login
 * step, the role level and the image's preference, whether a copy replaces a sprite.
 * ReadDataInBuffer fills the table, and TryGetAliasName looks up "<bundle>/<sprite>" in one
 * candidate atlas after another until one has it. In development a reverse table is filled as
 * well, with which TryCheckAliasAtlasWarm turns a copy's name back into the name the image uses
 * before it logs a warning.
 */
#include "assets/pools/webgl_alias_atlas.h"

#include "assets/pools/sprite_atlas_pools.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using Alias = WebGLAliasAtlas;
using Step = GameState::LoginStepAction;

constexpr std::string_view aName_SceneLoading = "uis/view/scene_load/images_atlas";
// An entry is two 32-bit string indices, the key and the sprite's name: 2 * 4 = 8 bytes.
constexpr int kEntrySize = 8;

struct AliasAtlasItem {
  std::string abName;
  /// A sprite's name in this atlas by "<its own bundle>/<its own name>", and in development the other way round.
  StringMap<std::string> spriteDic, checkWarmDic;
};

OrderedMap<std::string, AliasAtlasItem> aliasAtlasDic;

const std::string& ReadName(ByteReader& reader) {
  const int index = reader.Read<int32_t>();
  const std::string& name = StringPool::GetString(index);
  if (name.empty()) throw DataError("an alias atlas refers to the string {0}, which is no name", index);
  return name;
}

// Relies on the order of the login steps: everything up to the opening of the login view counts.
bool IsAtLogin() { return GameState::loginStepAction <= Step::LoginStep_OpenLoginView; }

// Returns an empty string when there is nothing to report. The tests go from the strictest stage
// to the loosest, so at login even the newbie atlas is reported, while after it that atlas is
// accepted at every level.
std::string ChooseWarning(std::string_view abName, Alias::AliasAtlasType type) {
  if (IsAtLogin() && abName != Alias::kLogin.abName) {
    return "[WebGLAliasAtlas] 必须收集处理，将影响启动速度！！原因: 在点击开始游戏前使用未收集的登陆资源, !!";
  }
  if (abName == Alias::kXinshou0.abName) return {};
  if (GameState::roleLevel <= Alias::aliasAtlasName_Xinshou0_Level) {
    if (GameState::loginStepAction != Step::LoginStep_CloseLoginView || abName == aName_SceneLoading) return {};
    return "[WebGLAliasAtlas] 必须收集处理，将影响启动速度！！原因: 在新手期使用了未收集的新手资源, !!";
  }
  const bool missesTask = type == Alias::AliasAtlasType::MainUITask && abName != Alias::kMainUITask.abName;
  // The main UI's own atlas is reported whatever the image prefers. If both tests hit, the task
  // atlas is the one named.
  const bool missesMain =
      (type == Alias::AliasAtlasType::MainUI && abName != Alias::kMainUI.abName) || abName == Alias::atlasABName_MainUI;
  if (!missesTask && !missesMain) return {};
  return Format("[WebGLAliasAtlas] 资源漏收集影响DC:  {0}",
                (missesTask ? Alias::kMainUITask : Alias::kMainUI).aliasName);
}

}  // namespace

void WebGLAliasAtlas::ReadDataInBuffer(ByteView section) {
  // The old table goes first, so a DataError partway leaves just the atlases that were read before
  // it.
  aliasAtlasDic.clear();
  for (ByteReader reader(section); reader.GetRemaining() > 0;) {
    const std::string& aliasName = ReadName(reader);
    AliasAtlasItem item{ReadName(reader)};
    const int count = reader.ReadCount(kEntrySize);
    for (int i = 0; i < count; ++i) {
      const std::string& key = ReadName(reader);
      const std::string& spriteName = ReadName(reader);
      // try_emplace keeps the first entry if a key comes twice.
      item.spriteDic.try_emplace(key, spriteName);
      if (IsNeedCheckAliasAtlasWarm()) item.checkWarmDic.try_emplace(spriteName, key);
    }
    if (aliasAtlasDic.contains(aliasName)) {
      Log::Error(Format("[WebGLAliasAtlas] ReadDataInBuffer：BigBug, aliasName重复 {0}, {1}, {2} ", aliasName,
                        item.abName, count));
    } else {
      aliasAtlasDic[aliasName] = std::move(item);
    }
  }
}

bool WebGLAliasAtlas::TryGetAliasName(std::string_view abName, std::string_view assetName,
                                      AliasAtlasType useAliasAtlasType, std::string& aliasAbName,
                                      std::string& aliasAssetName) {
  static std::string key;
  // Copies both names before any result is written, which is what lets the results overwrite them.
  // "uis/images/a" and "b" give the key "uis/images/a/b".
  key.assign(abName).append("/").append(assetName);
  const auto takeFrom = [&](const Atlas& atlas) {
    const AliasAtlasItem* item = FindValue(aliasAtlasDic, std::string(atlas.aliasName));
    const std::string* spriteName = item ? FindValue(item->spriteDic, key) : nullptr;
    if (!spriteName) return false;
    aliasAbName = item->abName;
    aliasAssetName = *spriteName;
    return true;
  };
  // For a new role the main UI copies are used only if their atlas is held already; otherwise the
  // newbie atlas is tried.
  const auto takeIfLoaded = [&](const Atlas& atlas) {
    return SpriteAtlasPools::Instance().IsExistsAtlas(atlas.abName) && takeFrom(atlas);
  };

  if (SystemInfos::GetIsAssetBundle() && !abName.empty() && !assetName.empty()) {
    const bool prefersTask = useAliasAtlasType == AliasAtlasType::MainUITask;
    const bool prefersMain = useAliasAtlasType == AliasAtlasType::MainUI || abName == atlasABName_MainUI;
    if (IsAtLogin() && takeFrom(kLogin)) return true;
    if (GameState::loginStepAction >= Step::LoginStep_CloseLoginView &&
        GameState::roleLevel <= aliasAtlasName_Xinshou0_MaxLevel) {
      if (prefersTask && takeIfLoaded(kMainUITask)) return true;
      if ((prefersMain && takeIfLoaded(kMainUI)) || takeFrom(kXinshou0)) return true;
    }
    // Reached when no atlas of the current stage had the sprite. The preferred atlas comes before
    // the general ones, which go by the start of the bundle name.
    if ((prefersTask && takeFrom(kMainUITask)) || (prefersMain && takeFrom(kMainUI))) return true;
    if (abName.starts_with("uis/images/") && takeFrom(kCommon)) return true;
    if (abName.starts_with("uis/icons/item_") && takeFrom(kItemIcon)) return true;
  }
  aliasAbName.clear();
  aliasAssetName.clear();
  return false;
}

void WebGLAliasAtlas::TryCheckAliasAtlasWarm(std::string_view abName, std::string_view spriteName,
                                             AliasAtlasType aliasAtlasType) {
  const std::string warning = IsNeedCheckAliasAtlasWarm() ? ChooseWarning(abName, aliasAtlasType) : "";
  if (warning.empty()) return;
  // The reader needs the names that the image uses, not those of a copy.
  for (const auto& [aliasName, item] : aliasAtlasDic) {
    const std::string* key = item.abName == abName ? FindValue(item.checkWarmDic, spriteName) : nullptr;
    if (!key) continue;
    // Splits at the last slash, since bundle names contain slashes themselves: "uis/images/a/b"
    // becomes "uis/images/a" and "b".
    abName = std::string_view(*key).substr(0, key->rfind('/'));
    spriteName = std::string_view(*key).substr(key->rfind('/') + 1);
  }
  WebGLLogs::LogError(WebGLLogType::Error_One, Format("{0} {1} {2}", warning, abName, spriteName));
}

bool WebGLAliasAtlas::IsNeedCheckAliasAtlasWarm() {
  // ReadDataInBuffer asks this too, so the reverse table is filled only if the answer was already
  // true when the data was read.
  return !SystemInfos::GetIsAssetBundle() || SystemInfos::GetIsDebugMode();
}

}  // namespace tavrine

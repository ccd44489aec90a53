/*
 * Derives a cache mode from memory capacity, login step and role level, and calls setDiskCacheMode
 * only when the mode differs from the last one.
 */
#include "content/cache/webgl_disk_cache.h"

#include "core/game_state.h"
#include "core/webgl_memory.h"

namespace tavrine {

void WebGLDiskCache::UpdateCacheMode() {
  const CacheMode mode = CaclCacheMode();
  // The remembered mode starts as AllSave, so a first result of AllSave causes no call.
  if (std::exchange(curCacheMode_, mode) != mode) setDiskCacheMode(static_cast<int>(mode), kCacheInterval);
}

WebGLDiskCache::CacheMode WebGLDiskCache::CaclCacheMode() {
  if (WebGLMemory::IsLowCapacity()) return CacheMode::AllSave;
  if (GameState::loginStepAction < GameState::LoginStepAction::LoginStep_EnterGameScene) return CacheMode::AllSave;

  const int level = GameState::roleLevel;
  // Upper bounds are inclusive and tested in rising order: level 80 gives
  // DonotSave_AllUI_Actor_Effect, level 81 DonotSave_UIIcon_Actor_Effect.
  if (level <= 50) return CacheMode::AllDonotSave;
  if (level <= 80) return CacheMode::DonotSave_AllUI_Actor_Effect;
  if (level <= 100) return CacheMode::DonotSave_UIIcon_Actor_Effect;
  if (level <= 120) return CacheMode::DonotSave_Actor_Effect;
  if (level <= 150) return CacheMode::DonotSave_Effect;
  return CacheMode::AllSave;
}

void WebGLDiskCache::Reset() {
  setDiskCacheMode = nullptr;
  curCacheMode_ = CacheMode::AllSave;
}

}  // namespace tavrine

/*
 * Sorts a download's priority into the group whose share of the parallel downloads it uses, afresh
 * for each attempt because the view may have changed.
 */
#include "content/download/load_item.h"

#include "core/game_state.h"

namespace tavrine {
namespace {

using Group = WebGLLoadUtility::LimitCountGroup;

// Each test relies on the lower priorities having returned already, so the order matters.
Group GetGroup(LoadPriority priority) {
  if (priority <= LoadPriority::Steal) return Group::Steal;
  if (priority <= LoadPriority::Low) return Group::Low;
  // Behind a full-screen view nobody sees the scene's actors.
  if (priority <= LoadPriority::SceneActorHigh && GameState::isInFullScreenView) return Group::Low;
  if (priority <= LoadPriority::ActorAnimationClip) return Group::Middle;
  return priority <= LoadPriority::High ? Group::High : Group::Sync;
}

}  // namespace

void LoadItem::CalcLimitCountGroupIndex() { limitCountGroupIndex = static_cast<int>(GetGroup(loadPriority)); }

}  // namespace tavrine

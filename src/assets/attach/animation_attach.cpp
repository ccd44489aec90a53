/*
 * Loads the clips of simple animations from the pool and keeps the listed renderers hidden
 * meanwhile. The first enable builds a flat list of load items from the declared animations; each
 * frame then asks the pool for them until all are there. In that frame the clips are added, the
 * renderers shown and the defaults chosen and played, in this order. PlayClip depends on the same
 * loaded flag: before it is set, a request only changes the default name.
 */
#include "assets/attach/animation_attach.h"

#include "assets/pools/typed_pools.h"
#include "assets/renderer_visibles.h"
#include "content/packs/string_pool.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/base/log.h"
#include "engine/gfx/components/renderer.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// A view's opening animation cannot wait its turn.
constexpr std::string_view kUIClipBundle = "anims/ui_anim";

}  // namespace

TAVRINE_DEFINE(AnimationAttach, "SrpEngine.WebGL.AnimationAttach") { type.Field("animations", &Self::animations); }

void AnimationAttach::AnimationClipItem::Declare(Declaration<AnimationClipItem>& type) {
  type.Field("guidStrId", &AnimationClipItem::guidStrId).Field("nameStrId", &AnimationClipItem::nameStrId);
}

void AnimationAttach::AnimationItem::Declare(Declaration<AnimationItem>& type) {
  type.Field("animation", &AnimationItem::animation).Field("defaultNameId", &AnimationItem::defaultNameId);
  type.Field("clips", &AnimationItem::clips).Field("renderers", &AnimationItem::renderers);
}

void AnimationAttach::PlayClip(const Ref<SimpleAnimation>& animation, std::string_view name) {
  if (!animation) return;
  if (isAllLoaded_) {
    animation->Play(name);
    return;
  }
  // An animation that is not in the list is ignored here; its name is not kept.
  const auto item = std::ranges::find(animations, animation, &AnimationItem::animation);
  if (item != animations.end()) item->defaultName = name;
}

void AnimationAttach::OnEnable() {
  TryInitialize();
  // False on the first enable, where OnFrame starts the defaults later. Enabling again after
  // loading replays them from here.
  if (isAllLoaded_) PlayDefaults();
}

void AnimationAttach::OnFrame() {
  if (isAllLoaded_) return;
  isAllLoaded_ = true;
  for (LoadClipItem& item : loadClipList_) {
    // `&=` does not short-circuit, so a clip that is still missing does not stop the later ones
    // from being requested in the same frame.
    isAllLoaded_ &= item.clip.Load(AnimationClipPools::Instance(), item.loadPriority, true);
  }
  if (!isAllLoaded_) return;

  for (const LoadClipItem& item : loadClipList_) {
    if (item.animation) item.animation->AddClip(item.clip.Get<AnimationClip>(), item.clipName);
  }
  SetHidden(false);
  for (const AnimationItem& item : animations) {
    // GetClip can find the default only after the loop above has added the clips by name.
    if (item.animation) item.animation->defaultClip = item.animation->GetClip(item.defaultName);
  }
  PlayDefaults();
}

void AnimationAttach::OnDestroy() {
  for (LoadClipItem& item : loadClipList_) item.clip.Release();
  for (const AnimationItem& item : animations) std::ranges::for_each(item.renderers, &RendererVisibles::UnRegister);
}

void AnimationAttach::TryInitialize() {
  // Later enables must not add the load items a second time or hide renderers that are already
  // showing.
  if (std::exchange(isInitialized_, true)) return;
  for (AnimationItem& item : animations) {
    // PlayClip may have named another already.
    if (item.defaultName.empty()) item.defaultName = StringPool::GetString(item.defaultNameId);
    AddLoadItems(item);
  }
  SetHidden(true);
}

void AnimationAttach::AddLoadItems(const AnimationItem& item) {
  if (!item.animation) return Log::Error(Format("[AnimationAttach] Animation missing {0}", GetName()));
  for (const auto& [guidStrId, nameStrId] : item.clips) {
    LoadClipItem load{item.animation, StringPool::GetString(nameStrId)};
    // A clip whose guid is not in the table gets no load item, so OnFrame does not wait for it.
    if (!load.clip.Resolve(guidStrId)) continue;
    if (load.clip.GetBundleName() == kUIClipBundle) load.loadPriority = LoadPriority::Sync;
    loadClipList_.push_back(std::move(load));
  }
}

void AnimationAttach::SetHidden(bool isHidden) {
  for (const AnimationItem& item : animations) {
    for (const Ref<Renderer>& renderer : item.renderers) {
      RendererVisibles::SetForceRenderingOff(renderer, isHidden, RenderingReason::Anim);
    }
  }
}

void AnimationAttach::PlayDefaults() {
  for (const AnimationItem& item : animations) {
    if (item.animation) item.animation->Play();
  }
}

}  // namespace tavrine

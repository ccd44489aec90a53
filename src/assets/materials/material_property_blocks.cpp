/*
 * Setters write into a block kept for each renderer and mark it dirty; when rendering begins, the
 * dirty blocks are handed to their renderers in one pass. A shared write first goes through a
 * block common to the renderers at the same place in the grouped instances of one template, where
 * the frame's first value wins. Effects enter a waiting set on awake, are grouped by the next
 * Update and leave on destruction. Until an effect is grouped, its renderers get their own values.
 * The state is one file-wide object without locks, so calls are to come from one thread.
 */
#include "assets/materials/material_property_blocks.h"

#include <set>

#include "assets/loading/scene_objects.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/gfx/components/renderer.h"
#include "engine/particles/particle_system.h"

namespace tavrine {
namespace {

constexpr size_t kLeakWarningCount = 10000;

/// The values of one place in an effect, for one frame.
struct SharedPropertyBlockItem {
  /// That of the frame's first writer; only renderers of the same order share.
  int sortingOrder = 0;
  // No frame has this number, so the first use resets the item.
  int renderCount = -1;
  PropertyBlock values;
};

/// The live instances of one template.
struct GroupItem {
  std::vector<std::shared_ptr<SharedPropertyBlockItem>> places;
  int effectCount = 0;
};

// Holds the renderers as they were at grouping, so that OnEffectDestroy removes the same ones.
struct GroupedEffect {
  Ref<SceneObject> effectTemplate;
  std::vector<Ref<Renderer>> renderers;
};

struct RendererBlock {
  PropertyBlock block;
  bool isDirty = false;
};

struct State {
  std::set<Ref<ISharedBlockEffect>> waitGroupEffectSet;
  std::unordered_map<Ref<SceneObject>, GroupItem> groups;
  std::unordered_map<Ref<ISharedBlockEffect>, GroupedEffect> groupedEffects;
  std::unordered_map<Ref<Renderer>, std::shared_ptr<SharedPropertyBlockItem>> sharedItems;
  std::unordered_map<Ref<Renderer>, RendererBlock> propertyBlockDic;
  std::vector<Ref<Renderer>> dirtyRenderers;
  /// Shared values last until it changes.
  int renderCount = 0;
  bool isWarmingLog = true;
} state;

/// Also marks the renderer dirty.
PropertyBlock& GetOrNewMaterialPropertyBlock(const Ref<Renderer>& renderer) {
  RendererBlock& entry = state.propertyBlockDic[renderer];
  // The size test comes first, so the flag is spent by the 10001st block and the error appears
  // once until OnGameStop resets the state.
  if (state.propertyBlockDic.size() > kLeakWarningCount && std::exchange(state.isWarmingLog, false)) {
    Log::Error(Format("[MaterialPropertyBlocks] GetOrNewMaterialPropertyBlock, 数量超过预期值10000，可能已经泄漏！{0}",
                      state.propertyBlockDic.size()));
  }
  if (std::exchange(entry.isDirty, true)) return entry.block;
  // Room for every block, so that a frame in which more of them change than ever before takes nothing from the heap.
  const size_t blockCount = state.propertyBlockDic.size();
  // With 100 blocks and less room than that, space for 200 is taken, so the next growth comes no
  // sooner than the 201st block.
  if (state.dirtyRenderers.capacity() < blockCount) state.dirtyRenderers.reserve(2 * blockCount);
  state.dirtyRenderers.push_back(renderer);
  return entry.block;
}

/// Null when the renderer is to have its own values.
PropertyBlock* TryGetSharedValues(const Ref<Renderer>& renderer, bool isShared) {
  if (!isShared || !MaterialPropertyBlocks::isUseSharedProperytBlock) return nullptr;
  const auto* found = FindValue(state.sharedItems, renderer);
  if (!found) return nullptr;
  SharedPropertyBlockItem& item = **found;
  // If the item last saw frame 6 and it is now 7, the old values are dropped and this renderer
  // sets the order; the next caller finds 7 and keeps them.
  if (std::exchange(item.renderCount, state.renderCount) != state.renderCount) {
    item.sortingOrder = renderer->sortingOrder;
    item.values.Clear();
  }
  // If the first writer had order 3, a renderer of order 5 gets null and so keeps its own value.
  return item.sortingOrder == renderer->sortingOrder ? &item.values : nullptr;
}

void SetNumbers(const Ref<Renderer>& renderer, PropertyId id, std::span<const float> numbers, bool isShared) {
  if (!renderer) return;
  PropertyBlock* shared = TryGetSharedValues(renderer, isShared);
  // When one renderer sets 0.2 and its counterpart then 0.9 in the same frame, both end up with
  // 0.2.
  if (shared && !shared->Has(id)) shared->SetNumbers(id, numbers);
  GetOrNewMaterialPropertyBlock(renderer).SetNumbers(id, shared ? shared->GetNumbers(id) : numbers);
}

bool PlaysOnce(const Ref<Renderer>& renderer) {
  if (!renderer) return false;
  const auto particles = renderer->GetComponent<ParticleSystem>();
  const auto animation = renderer->GetComponent<IRendererAnimation>();
  return (particles && !particles->loop) || (animation && !animation->IsLoop());
}

bool CalcIsCanUseSharedPropertyBlock(const Ref<SceneObject>& effectTemplate) {
  if (!effectTemplate) return false;
  // An existing group means the template has passed before, so its renderers are not searched
  // again.
  if (state.groups.contains(effectTemplate)) return true;
  const auto effect = effectTemplate->GetComponent<ISharedBlockEffect>();
  return effect && std::ranges::none_of(effect->GetEffectRenderers(), &PlaysOnce);
}

void CalcEffectGroup(const Ref<ISharedBlockEffect>& effect) {
  const auto component = effect.As<Component>();
  // Grouping an effect twice would raise effectCount by two while its destruction takes off only
  // one, and the group would never go.
  if (!component || state.groupedEffects.contains(effect)) return;
  const Ref<SceneObject> effectTemplate = SceneObjects::TryGetGoTemplate(component->GetSceneObject());
  if (!CalcIsCanUseSharedPropertyBlock(effectTemplate)) return;

  GroupItem& group = state.groups[effectTemplate];
  ++group.effectCount;
  const auto& renderers = (state.groupedEffects[effect] = {effectTemplate, effect->GetEffectRenderers()}).renderers;
  for (size_t i = 0; i < renderers.size(); ++i) {
    if (i == group.places.size()) group.places.push_back(std::make_shared<SharedPropertyBlockItem>());
    // An empty slot still uses up its place, so later renderers keep the same index in every
    // instance.
    if (renderers[i]) state.sharedItems[renderers[i]] = group.places[i];
  }
}

}  // namespace

const PropertyId MaterialPropertyBlocks::ShaderID::zTest = "_ZTest";
const PropertyId MaterialPropertyBlocks::ShaderID::stencilComp = "_StencilComp";
const PropertyId MaterialPropertyBlocks::ShaderID::stencil = "_Stencil";
const PropertyId MaterialPropertyBlocks::ShaderID::stencilOp = "_StencilOp";
const PropertyId MaterialPropertyBlocks::ShaderID::stencilWriteMask = "_StencilWriteMask";
const PropertyId MaterialPropertyBlocks::ShaderID::stencilReadMask = "_StencilReadMask";
const PropertyId MaterialPropertyBlocks::ShaderID::colorMask = "_ColorMask";
const PropertyId MaterialPropertyBlocks::ShaderID::clipRect = "_ClipRect";
const PropertyId MaterialPropertyBlocks::ShaderID::alphaMultiplier = "_AlphaMultiplier";
const PropertyId MaterialPropertyBlocks::ShaderID::postEffectType = "_PostEffectType";

void MaterialPropertyBlocks::SetPropertyBlockTexture(const Ref<Renderer>& renderer, PropertyId nameID,
                                                     const Ref<Texture>& texture, bool isShared) {
  if (!renderer) return;
  PropertyBlock& block = GetOrNewMaterialPropertyBlock(renderer);
  if (PropertyBlock* shared = TryGetSharedValues(renderer, isShared)) {
    // A null texture leaves the name out of the shared block, so the first real texture of the
    // frame is the one that stays.
    if (!shared->Has(nameID)) shared->SetTexture(nameID, texture);
    block.SetTexture(nameID, shared->GetTexture(nameID));
  } else {
    block.SetTexture(nameID, texture);
  }
}

void MaterialPropertyBlocks::SetPropertyBlockColor(const Ref<Renderer>& renderer, PropertyId nameID, const Color& color,
                                                   bool isShared) {
  SetPropertyBlockVector(renderer, nameID, color.ToVector(), isShared);
}

void MaterialPropertyBlocks::SetPropertyBlockVector(const Ref<Renderer>& renderer, PropertyId nameID,
                                                    const Vector4& vector, bool isShared) {
  SetNumbers(renderer, nameID, std::array{vector.x, vector.y, vector.z, vector.w}, isShared);
}

void MaterialPropertyBlocks::SetPropertyBlockFloat(const Ref<Renderer>& renderer, PropertyId nameID, float value,
                                                   bool isShared) {
  SetNumbers(renderer, nameID, {&value, 1}, isShared);
}

void MaterialPropertyBlocks::SetPropertyBlockInt(const Ref<Renderer>& renderer, PropertyId nameID, int value,
                                                 bool isShared) {
  // A float holds every whole number exactly only up to 16777216; 16777217 would become 16777216.
  SetPropertyBlockFloat(renderer, nameID, static_cast<float>(value), isShared);
}

// The renderer may still stand in dirtyRenderers afterwards; the pass at render begin finds no
// block for it and skips it.
void MaterialPropertyBlocks::UnRegister(const Ref<Renderer>& renderer) {
  state.sharedItems.erase(renderer);
  state.propertyBlockDic.erase(renderer);
}

void MaterialPropertyBlocks::OnEffectAwake(const Ref<ISharedBlockEffect>& effect) {
  if (isUseSharedProperytBlock && effect) state.waitGroupEffectSet.insert(effect);
}

void MaterialPropertyBlocks::OnEffectDestroy(const Ref<ISharedBlockEffect>& effect) {
  state.waitGroupEffectSet.erase(effect);
  const auto entry = state.groupedEffects.extract(effect);
  if (!entry) return;
  const auto& [effectTemplate, renderers] = entry.mapped();
  for (const Ref<Renderer>& renderer : renderers) state.sharedItems.erase(renderer);
  if (--state.groups.at(effectTemplate).effectCount == 0) state.groups.erase(effectTemplate);
}

void MaterialPropertyBlocks::Update() {
  if (!isUseSharedProperytBlock) return;
  // The set is taken out first, so an effect that wakes during grouping waits for the next Update
  // and does not disturb the loop.
  for (const auto& effect : std::exchange(state.waitGroupEffectSet, {})) CalcEffectGroup(effect);
}

void MaterialPropertyBlocks::OnPipelineMonitorRenderBegin() {
  // Ends the frame for shared values: what is set from here on counts for the next one.
  ++state.renderCount;
  for (const Ref<Renderer>& renderer : state.dirtyRenderers) {
    RendererBlock* entry = FindValue(state.propertyBlockDic, renderer);
    if (!entry) continue;
    // Left set, it would keep later writes from ever being listed again.
    entry->isDirty = false;
    if (renderer) renderer->SetPropertyBlock(entry->block);
  }
  state.dirtyRenderers.clear();
}

void MaterialPropertyBlocks::OnGameStop() { state = {}; }

}  // namespace tavrine

/*
 * Blends the settings of the enabled volumes into one set of components per PostStack. Update
 * resets the blended components to their defaults, sorts the volumes that match the layers by
 * priority, then moves each overridden parameter towards the volume's value by its influence.
 * Parameters are paired by index, which relies on both components being of exactly the same class.
 */
#include "engine/gfx/components/post_volume.h"

#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

std::vector<const PostVolume*> enabledVolumes;

}  // namespace

PostParameterBase::PostParameterBase(PostComponent* owner) {
  // Parameters register as they are constructed, so each instance of a class lists them in the
  // same order. Blend depends on that.
  if (owner) owner->parameters_.push_back(this);
}

TAVRINE_DEFINE(PostComponent, "Engine.PostComponent") { type.Field("active", &Self::active); }

TAVRINE_DEFINE(PostProfile, "Engine.PostProfile") { type.Field("components", &Self::components); }

Ref<PostComponent> PostProfile::Find(const TypeInfo& type) const {
  for (const Ref<PostComponent>& component : components) {
    if (component && component->GetType().IsA(type)) return component;
  }
  return nullptr;
}

TAVRINE_DEFINE(PostVolume, "Engine.PostVolume") {
  type.Field("profile", &Self::profile)
      .Field("priority", &Self::priority)
      .Field("weight", &Self::weight)
      .Field("isGlobal", &Self::isGlobal)
      .Field("size", &Self::size)
      .Field("blendDistance", &Self::blendDistance);
}

float PostVolume::GetInfluenceAt(const Vector3& position) const {
  if (isGlobal) return Clamp01(weight);
  // Measures the distance to the box's surface, zero inside. With a size of 10, a blendDistance of
  // 4 and a weight of 0.8, a point 7 along x from the centre is 2 outside and gets 0.8 * (1 - 2 /
  // 4) = 0.4. A blendDistance of zero never reaches the division.
  const float outside = glm::length(glm::max(glm::abs(position - GetTransform()->GetPosition()) - size / 2.f, 0.f));
  if (outside == 0) return Clamp01(weight);
  return outside < blendDistance ? Clamp01(weight) * (1 - outside / blendDistance) : 0;
}

void PostVolume::OnEnable() { enabledVolumes.push_back(this); }
void PostVolume::OnDisable() { std::erase(enabledVolumes, this); }

void PostStack::Update(const Vector3& position, LayerMask layers) {
  // Drops empty entries first, as the next loop dereferences each one.
  std::erase_if(blended_, [](const Handle& component) { return !component; });
  for (const Ref<PostComponent>& component : blended_) {
    for (PostParameterBase* parameter : component->parameters_) parameter->Reset();
  }

  ordered_.clear();
  for (const PostVolume* volume : enabledVolumes) {
    if (!volume->profile || !layers.Contains(volume->GetSceneObject()->GetLayer())) continue;
    const auto isLater = [&](const PostVolume* other) { return other->priority > volume->priority; };
    // Inserts before the first volume of higher priority, so equals stay in the order of enabling:
    // priorities 0, 5, 0 become first, third, second.
    ordered_.insert(std::ranges::find_if(ordered_, isLater), volume);
  }
  for (const PostVolume* volume : ordered_) {
    const float weight = volume->GetInfluenceAt(position);
    for (const Ref<PostComponent>& component : volume->profile->components) {
      if (weight > 0 && component && component->active) Blend(*component, weight);
    }
  }
}

PostComponent& PostStack::GetBlended(const TypeInfo& type) {
  for (const Ref<PostComponent>& component : blended_) {
    // Needs the exact class, unlike Find, because a subclass may have more parameters. A class
    // asked for the first time is created here with its defaults.
    if (component && &component->GetType() == &type) return *component;
  }
  return *blended_.emplace_back(Ref<PostComponent>(static_cast<PostComponent*>(type.Create())));
}

void PostStack::Blend(const PostComponent& component, float weight) {
  const PostComponent& blended = GetBlended(component.GetType());
  for (size_t i = 0; i < component.parameters_.size(); ++i) {
    const PostParameterBase& wanted = *component.parameters_[i];
    // Each volume starts from the result of those before it: a float taken to 10 at full weight,
    // then towards 20 at 0.5, ends at 15.
    if (wanted.isOverridden) blended.parameters_[i]->BlendTowards(wanted, weight);
  }
}

}  // namespace tavrine

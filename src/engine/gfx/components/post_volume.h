#pragma once

#include <vector>

#include "engine/assets/asset.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace tavrine {

class PostComponent;

class PostParameterBase {
 public:
  /// Only an overridden value takes part in blending.
  bool isOverridden = false;

 protected:
  explicit PostParameterBase(PostComponent* owner);
  PostParameterBase(const PostParameterBase&) = delete;
  ~PostParameterBase() = default;

 private:
  friend class PostStack;

  virtual void Reset() = 0;
  /// `target` is of the same class.
  virtual void BlendTowards(const PostParameterBase& target, float weight) = 0;
};

/// One value of a PostComponent, which passes itself as `owner`; any other holder passes null. Numbers stay within
/// their bounds. Numbers and colours blend, and other kinds switch at any weight above zero.
///
/// To store one, include "engine/gfx/components/post_parameter_codec.h".
template <class T>
class PostParameter final : public PostParameterBase {
 public:
  static constexpr bool kIsNumber = std::is_same_v<T, float> || std::is_same_v<T, int>;

  explicit PostParameter(PostComponent* owner, T initial = {}, float min = -kInfinity, float max = kInfinity)
      : PostParameterBase(owner), value_(initial), initial_(initial), min_(min), max_(max) {}

  const T& Get() const { return value_; }
  void Set(T value) {
    if constexpr (kIsNumber) value = static_cast<T>(Clamp<double>(value, min_, max_));
    value_ = std::move(value);
  }
  void Override(T value) {
    Set(std::move(value));
    isOverridden = true;
  }

 private:
  void Reset() override { value_ = initial_; }
  void BlendTowards(const PostParameterBase& target, float weight) override {
    const T& wanted = static_cast<const PostParameter&>(target).value_;
    if constexpr (std::is_same_v<T, int>) {
      value_ = RoundToInt(Lerp<double>(value_, wanted, weight));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, Color>) {
      value_ = weight < 1 ? Lerp(value_, wanted, weight) : wanted;
    } else {
      value_ = wanted;
    }
  }

  T value_;
  const T initial_;
  const float min_, max_;
};

/// The values of one post-processing effect. A subclass has them as PostParameter members.
class PostComponent : public SettingsAsset {
  TAVRINE_OBJECT(PostComponent, SettingsAsset)

 public:
  /// Switched off, it takes no part in blending.
  bool active = true;

 protected:
  PostComponent() = default;

 private:
  friend class PostParameterBase;
  friend class PostStack;

  std::vector<PostParameterBase*> parameters_;
};

/// The effects that a PostVolume asks for. Every volume that holds it sees changes to it.
class PostProfile : public SettingsAsset {
  TAVRINE_OBJECT(PostProfile, SettingsAsset)

 public:
  /// The first component of that class or a subclass, active or not; none when there is none.
  Ref<PostComponent> Find(const TypeInfo& type) const;
  template <class T>
  Ref<T> Add() {
    return components.emplace_back(New<T>()).template As<T>();
  }

  std::vector<Owned<PostComponent>> components;
};

/// Applies a profile, everywhere or within a box, to the cameras that look for volumes on its object's layer.
class PostVolume : public Behaviour {
  TAVRINE_OBJECT(PostVolume, Behaviour)

 public:
  /// From 0 to 1.
  float GetInfluenceAt(const Vector3& position) const;

  Ref<PostProfile> profile;
  /// Higher ones are blended in later. Among equals, the one enabled last is.
  float priority = 0;
  float weight = 1;
  bool isGlobal = true;
  /// Of the box, which is aligned with the world's axes and lies around the object's position.
  Vector3 size{10, 10, 10};
  /// How far outside the box the influence fades out.
  float blendDistance = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// The blend of the enabled volumes for one place.
class PostStack {
 public:
  /// Starts from the defaults.
  void Update(const Vector3& position, LayerMask layers);
  /// As of the last Update. A class that no volume holds has its defaults.
  template <class T>
  const T& Get() {
    return static_cast<const T&>(GetBlended(T::StaticType()));
  }

 private:
  PostComponent& GetBlended(const TypeInfo& type);
  void Blend(const PostComponent& component, float weight);

  std::vector<Owned<PostComponent>> blended_;
  std::vector<const PostVolume*> ordered_;
};

}  // namespace tavrine

#pragma once

#include "render/post/bloom_pyramid.h"
#include "render/post/uber_post.h"
#include "render/utility/lasting_results.h"

namespace tavrine {

class Camera;

/// A member of the post chain that runs only for the cameras that it opens for.
class IPost : public IExecute {
 public:
  IPost(PostStack& stack, UberData& uberData) : stack_(stack), uberData_(uberData) {}

  virtual bool IsOpening(PipelineContext& context) = 0;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::Intermediate; }

 protected:
  PostStack& stack_;
  UberData& uberData_;
};

/// Makes the glow for the uber pass. The main camera's is refreshed at the settings' rate, the others' in every frame.
class BloomPost final : public IPost {
 public:
  using IPost::IPost;

  bool IsOpening(PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::Intermediate | AttributeFlag::HDR; }
  void Execute(ProcessStep processStep, PipelineContext& context) override;

 private:
  void Render(PipelineContext& context);
  void ApplyToUber(const TargetId& glow);

  BloomPyramid pyramid_{"_Bloom"};
  RefreshTimer timer_{0.1f};
  /// The main camera's glow. It is given back after a frame that did not show it.
  HeldTexture postRT_;
  bool wasShown_ = false;
};

/// Draws nothing: the uber pass does the work.
class DistortionPost final : public IPost {
 public:
  using IPost::IPost;

  bool IsOpening(PipelineContext&) override { return stack_.Get<Distortion>().IsActive(); }
  void Execute(ProcessStep processStep, PipelineContext& context) override;
};

class MotionBlurPost final : public IPost {
 public:
  using IPost::IPost;

  bool IsOpening(PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
};

/// The last pass of a camera. Between the features of the two post-processing events it runs the post chain, if the
/// camera's object has an enabled PostVolume and the settings allow some effect for its kind. The effects are those of
/// all the volumes on that object's layer.
class PostProcessing final : public IExecute {
 public:
  /// The first T in the profile of the camera's own volume, active or not; none if anything on the way is missing.
  template <std::derived_from<PostComponent> T>
  static Ref<T> GetProfileComponent(const Ref<Camera>& camera) {
    return GetProfileComponent(camera, T::StaticType()).template As<T>();
  }

  bool IsOpen(const PipelineContext& context) const;
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;

 private:
  static Ref<PostComponent> GetProfileComponent(const Ref<Camera>& camera, const TypeInfo& type);
  void UpdateStack(const Camera& camera);
  void RunChain(PipelineContext& context);

  PostStack stack_;
  UberData uberData_;
  BloomPost bloomPost_{stack_, uberData_};
  DistortionPost distortionPost_{stack_, uberData_};
  MotionBlurPost motionBlurPost_{stack_, uberData_};
  const std::array<IPost*, 3> executeList_{&bloomPost_, &distortionPost_, &motionBlurPost_};
  UberPost uberPost_{uberData_};
};

}  // namespace tavrine

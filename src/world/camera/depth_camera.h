#pragma once

#include <unordered_set>

#include "core/utility/singleton.h"
#include "engine/gfx/components/camera.h"

namespace tavrine {

class DepthCamera;

/// The enabled depth cameras. Nothing raises the count, so a camera starts with its depth texture off.
class CameraDepthMgr : public Singleton<CameraDepthMgr> {
 public:
  bool IsOpenCameraDepth() const { return state_.count > 0; }
  void Add(const Ref<DepthCamera>& camera) { state_.depthCameraSet.insert(camera); }
  void Remove(const Ref<DepthCamera>& camera) { state_.depthCameraSet.erase(camera); }
  size_t GetCount() const { return state_.depthCameraSet.size(); }
  /// The restart's stop.
  void OnGameStop() { state_ = {}; }

 private:
  struct State {
    int count = 0;
    std::unordered_set<Ref<DepthCamera>> depthCameraSet;
  };
  State state_;
};

/// Switches its camera's depth texture.
class DepthCamera : public Behaviour {
  TAVRINE_OBJECT(DepthCamera, Behaviour)
 public:
  void SetIsOpenDepth(bool value);
  bool IsOn() const { return isOn_; }

 protected:
  void OnWake() override { m_Camera_ = GetComponent<Camera>(); }
  void OnEnable() override;
  void OnDisable() override { CameraDepthMgr::Instance().Remove(this); }

 private:
  bool isOn_ = false;
  Ref<Camera> m_Camera_;
};

}  // namespace tavrine

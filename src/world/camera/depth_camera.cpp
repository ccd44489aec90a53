/*
 * Sets a camera's depth texture mode on request, and on enabling registers the component with the
 * shared manager and takes over its current setting.
 */
#include "world/camera/depth_camera.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(DepthCamera, "DepthCamera") {}

void DepthCamera::SetIsOpenDepth(bool value) {
  isOn_ = value;
  if (m_Camera_) m_Camera_->depthTextureMode = value ? Camera::DepthTextureMode::Depth : Camera::DepthTextureMode::None;
}

void DepthCamera::OnEnable() {
  CameraDepthMgr::Instance().Add(this);
  SetIsOpenDepth(CameraDepthMgr::Instance().IsOpenCameraDepth());
}

}  // namespace tavrine

/*
 * Collects socket events and clicks for the WebGL profiles. A socket event goes through Record,
 * which notes its direction and appends its code and time; connection events then push their texts
 * onto one queue shared by both directions. That queue stores no lengths, so a reader has to tell
 * from the code how many texts to take: one for a connect, two for a close request or an error,
 * three for a close.
 */
#include "core/profiling/webgl_profiles.h"

#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

void Record(std::unordered_set<uint16_t>& direction, uint16_t msgCode, int byteSize) {
  direction.insert(msgCode);
  // The first size seen for a code stays: 120 bytes and later 300 leave 120.
  WebGLSocketProfile::codeSizeDic.try_emplace(msgCode, byteSize);
  // Both lists grow by one in each call, so equal indices describe the same message.
  WebGLSocketProfile::msgCodeList.push_back(msgCode);
  WebGLSocketProfile::timeList.push_back(SRPTime::GetFrameTime());
}

template <class... Texts>
void Queue(const Texts&... texts) {
  (WebGLSocketProfile::strParamsQueue.push_back(texts), ...);
}

}  // namespace

void WebGLSocketProfile::OnSendMsg(uint16_t msgCode, int byteSize) { Record(sendMsgCodeSet, msgCode, byteSize); }
void WebGLSocketProfile::OnReceiveMsg(uint16_t msgCode, int byteSize) { Record(receiveMsgCodeSet, msgCode, byteSize); }

void WebGLSocketProfile::OnReqConnect(const std::string& address) {
  OnSendMsg(kReqConnect, 0);
  Queue(address);
}

void WebGLSocketProfile::OnSocketConnect(const std::string& address) {
  OnReceiveMsg(kConnected, 0);
  Queue(address);
}

void WebGLSocketProfile::OnReqCloseSocket(const std::string& address, const std::string& reason) {
  OnSendMsg(kReqClose, 0);
  Queue(address, reason);
}

void WebGLSocketProfile::OnSocketClose(const std::string& address, const std::string& statusCode,
                                       const std::string& reason) {
  OnReceiveMsg(kClosed, 0);
  Queue(address, statusCode, reason);
}

void WebGLSocketProfile::OnSocketError(const std::string& address, const std::string& error) {
  OnReceiveMsg(kError, 0);
  Queue(address, error);
}

void WebGLAutomatedProfile::TrackClick(Ref<SceneObject> clicked) {
  if (!isOpen || !clicked) return;
  std::string path = GetTransformPath(clicked);
  if (path.find("ProfileWindow") != std::string::npos) return;
  const float time = SRPTime::GetFrameTime() - startRecordTime;
  // Frame time is constant within a frame, so an equal path and time mean the same object was
  // reported twice in one frame.
  if (!recordList.empty() && recordList.back().path == path && recordList.back().time == time) return;
  recordList.push_back({std::move(path), time});
}

std::string WebGLAutomatedProfile::GetTransformPath(const Ref<SceneObject>& target) {
  if (!target) return "";
  thread_local std::vector<std::string> parts;
  parts.clear();
  // The walk climbs from the object to its root, so the parts are joined in reverse: Ok at sibling
  // index 1 under the root Canvas at 0 gives Canvas|0/Ok|1.
  for (Ref<Transform> at = target->GetTransform(); at; at = at->GetParent()) {
    parts.push_back(Format("{0}|{1}", at->GetSceneObject()->GetName(), at->GetSiblingIndex()));
  }
  std::string path;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!path.empty()) path += '/';
    path += *part;
  }
  return path;
}

}  // namespace tavrine

#include "ui/skeleton/skeleton_bindings.h"

#include "ui/skeleton/skeleton_graphic.h"

namespace tavrine {

void BindSkeletons(const LuaModule& lua) {
  LuaModule skeletons = lua.Module("Skeleton");
  skeletons.Class<AnimationState>("AnimationState")
      .Function("SetAnimation", &AnimationState::SetAnimation)
      .Function("AddAnimation", &AnimationState::AddAnimation)
      .Function("ClearTrack", &AnimationState::ClearTrack)
      .Function("ClearTracks", &AnimationState::ClearTracks)
      .Function("GetCurrent", &AnimationState::GetCurrent)
      .Variable("TimeScale", &AnimationState::timeScale)
      .Event("Start", &AnimationState::Start)
      .Event("End", &AnimationState::End)
      .Event("Complete", &AnimationState::Complete)
      .Event("Event", &AnimationState::Event)
      .CallbackType<void(std::shared_ptr<TrackEntry>)>("TrackEntryDelegate")
      .CallbackType<void(std::shared_ptr<TrackEntry>, std::shared_ptr<SkeletonEvent>)>("TrackEntryEventDelegate");
  skeletons.Class<TrackEntry>("TrackEntry")
      .ReadOnly("Animation", &TrackEntry::GetAnimationName)
      .ReadOnly("TrackIndex", &TrackEntry::trackIndex)
      .ReadOnly("Loop", &TrackEntry::loop)
      .ReadOnly("TrackTime", &TrackEntry::trackTime)
      .Variable("TimeScale", &TrackEntry::timeScale);
  skeletons.Class<SkeletonEvent>("Event")
      .ReadOnly("Name", &SkeletonEvent::name)
      .ReadOnly("Time", &SkeletonEvent::time)
      .ReadOnly("Int", &SkeletonEvent::intValue)
      .ReadOnly("Float", &SkeletonEvent::floatValue)
      .ReadOnly("String", &SkeletonEvent::stringValue);

  LuaModule engine = lua.Module("Skeleton.Engine");
  engine.Class<SkeletonGraphic, MaskableGraphic>("SkeletonGraphic")
      .Function("Initialize", &SkeletonGraphic::Initialize)
      .Function("Update", &SkeletonGraphic::Update)
      .ReadOnly("IsValid", &SkeletonGraphic::IsValid)
      .ReadOnly("AnimationState", &SkeletonGraphic::GetAnimationState)
      .Variable("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Variable("startingAnimation", &SkeletonGraphic::startingAnimation)
      .Variable("startingLoop", &SkeletonGraphic::startingLoop)
      .Variable("timeScale", &SkeletonGraphic::timeScale)
      .Variable("freeze", &SkeletonGraphic::freeze)
      .Event("OnRebuild", &SkeletonGraphic::OnRebuild)
      .Event("UpdateLocal", &SkeletonGraphic::UpdateLocal)
      .Event("OnPostProcessVertices", &SkeletonGraphic::OnPostProcessVertices)
      .CallbackType<void(SkeletonGraphic*)>("SkeletonRendererDelegate");
  engine.Class<MeshGeneratorBuffers>("MeshGeneratorBuffers")
      .ReadOnly("VertexCount", &MeshGeneratorBuffers::GetVertexCount)
      .Function("GetPosition", &MeshGeneratorBuffers::GetPosition)
      .Function("SetPosition", &MeshGeneratorBuffers::SetPosition);
  engine.CallbackType<void(SkeletonGraphic*)>("UpdateBonesDelegate")
      .CallbackType<void(std::shared_ptr<MeshGeneratorBuffers>)>("MeshGeneratorDelegate");
}

}  // namespace tavrine

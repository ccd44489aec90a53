/*
 * Publishes the skeleton types to Lua in two modules: one for the animation state with its tracks
 * and events, one for the graphic and its vertex buffers. A script gets the state from the graphic
 * and hooks into posing and drawing through the graphic's events. The quoted strings are the names
 * that scripts see, so changing one breaks the scripts that use it, while a C++ member can be
 * renamed freely.
 */
#include "ui/skeleton/skeleton_bindings.h"

#include "ui/skeleton/skeleton_graphic.h"

namespace tavrine {

void BindSkeletons(const LuaModule& lua) {
  LuaModule skeletons = lua.Module("Skeleton");
  skeletons.Class<AnimationState>("AnimationState")
      .Function("Play", &AnimationState::Play)
      .Function("Queue", &AnimationState::Queue)
      .Function("Stop", &AnimationState::Stop)
      .Function("StopAll", &AnimationState::StopAll)
      .Function("GetPlaying", &AnimationState::GetPlaying)
      .Variable("Speed", &AnimationState::speed)
      .Event("Started", &AnimationState::Started)
      .Event("Ended", &AnimationState::Ended)
      .Event("Completed", &AnimationState::Completed)
      .Event("Fired", &AnimationState::Fired)
      .CallbackType<void(std::shared_ptr<TrackEntry>)>("TrackEntryDelegate")
      .CallbackType<void(std::shared_ptr<TrackEntry>, std::shared_ptr<SkeletonEvent>)>("TrackEntryEventDelegate");
  // Speed is the one member a script may write here; what plays on a track is changed through the
  // state's Play, Queue and Stop.
  skeletons.Class<TrackEntry>("TrackEntry")
      .ReadOnly("Animation", &TrackEntry::GetAnimationName)
      .ReadOnly("Track", &TrackEntry::track)
      .ReadOnly("Loop", &TrackEntry::loop)
      .ReadOnly("Time", &TrackEntry::time)
      .Variable("Speed", &TrackEntry::speed);
  skeletons.Class<SkeletonEvent>("Event")
      .ReadOnly("Name", &SkeletonEvent::name)
      .ReadOnly("Time", &SkeletonEvent::time)
      .ReadOnly("Int", &SkeletonEvent::intValue)
      .ReadOnly("Float", &SkeletonEvent::floatValue)
      .ReadOnly("String", &SkeletonEvent::stringValue);

  LuaModule engine = lua.Module("Skeleton.Engine");
  // Assigning skeletonDataAsset, animation or loop builds nothing: the skeleton follows them only
  // at the next Rebuild, whereas timeScale and paused count from the next frame. Rebuild also
  // replaces the AnimationState, so a script should fetch it again afterwards.
  engine.Class<SkeletonGraphic, MaskableGraphic>("SkeletonGraphic")
      .Function("Rebuild", &SkeletonGraphic::Rebuild)
      .Function("Advance", &SkeletonGraphic::Advance)
      .ReadOnly("HasSkeleton", &SkeletonGraphic::HasSkeleton)
      .ReadOnly("AnimationState", &SkeletonGraphic::GetAnimationState)
      .Variable("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Variable("animation", &SkeletonGraphic::animation)
      .Variable("loop", &SkeletonGraphic::loop)
      .Variable("timeScale", &SkeletonGraphic::timeScale)
      .Variable("paused", &SkeletonGraphic::paused)
      .Event("Built", &SkeletonGraphic::Built)
      .Event("BonesPosed", &SkeletonGraphic::BonesPosed)
      .Event("VerticesBuilt", &SkeletonGraphic::VerticesBuilt)
      .CallbackType<void(SkeletonGraphic*)>("SkeletonRendererDelegate");
  // Scripts can move vertices but not add or remove them, and the texture coordinates and colours
  // stay out of their reach.
  engine.Class<MeshGeneratorBuffers>("MeshGeneratorBuffers")
      .ReadOnly("VertexCount", &MeshGeneratorBuffers::GetVertexCount)
      .Function("GetPosition", &MeshGeneratorBuffers::GetPosition)
      .Function("SetPosition", &MeshGeneratorBuffers::SetPosition);
  engine.CallbackType<void(SkeletonGraphic*)>("UpdateBonesDelegate")
      .CallbackType<void(std::shared_ptr<MeshGeneratorBuffers>)>("MeshGeneratorDelegate");
}

}  // namespace tavrine

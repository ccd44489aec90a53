// Takes the heavy assets out of every pooled template and leaves ids in attach components on its root, so that the
// template's bundle depends on none of theirs.

#include "assets/attach/animation_attach.h"
#include "assets/attach/avatar_attach.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/attach/reflection_probe_attach.h"
#include "assets/attach/sprite_attach.h"
#include "assets/attach/timeline_asset_attach.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/client/passes/attach_writer.h"
#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/particles/particle_system.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {
namespace {

bool HasTextures(const Material& material) { return !material.GetValues().GetTextureEntries().empty(); }

class TemplateConverter {
 public:
  TemplateConverter(ContentProject& project, SceneObject& root) : project_(project), root_(root) {}

  void Convert() {
    // First, since a sprite's attach takes its material too.
    ForEach(&TemplateConverter::ConvertSpriteRenderer);
    ForEach(&TemplateConverter::ConvertImage);
    ForEach(&TemplateConverter::ConvertRenderer);
    ForEach(&TemplateConverter::ConvertGraphic);
    ForEach(&TemplateConverter::ConvertShape);
    ForEach(&TemplateConverter::ConvertProbe);
    ForEach(&TemplateConverter::ConvertAnimation);
    ForEach(&TemplateConverter::ConvertAvatar);
  }

 private:
  template <class T>
  void ForEach(void (TemplateConverter::*convert)(T&)) {
    for (const Ref<T>& component : root_.GetComponentsInChildren<T>(true)) {
      AtField(component->GetName(), [&] { (this->*convert)(*component); });
    }
  }

  /// False for a sprite that stays a reference.
  bool MoveSprite(SceneObject& object, const Ref<Sprite>& sprite) {
    const int guidStrId = GetGuidId(project_, sprite);
    if (guidStrId == 0) return false;
    const auto atlas =
        project_.Find(project_.Locate(sprite)->bundle, SpriteAtlasPools::imageAtlasName, SpriteAtlas::StaticType())
            .As<SpriteAtlas>();
    const auto attach = object.GetOrAddComponent<SpriteAttach>();
    attach->guidStrId = guidStrId;
    attach->useAtlas = atlas && std::ranges::count(atlas->entries, sprite->GetName(), &SpriteAtlas::Entry::name) > 0;
    return true;
  }

  /// False for a material that is left to the other steps: a sprite's attach loads no textures.
  bool MoveSpriteMaterial(SceneObject& object, const Ref<Material>& material) {
    const auto attach = object.GetComponent<SpriteAttach>();
    if (!attach || !material || HasTextures(*material)) return false;
    attach->materialId = GetMaterialId(project_, material);
    return true;
  }

  void ConvertSpriteRenderer(SpriteRenderer& renderer) {
    SceneObject& object = *renderer.GetSceneObject();
    if (MoveSprite(object, renderer.sprite)) renderer.sprite = nullptr;
    if (MoveSpriteMaterial(object, renderer.GetSharedMaterial())) renderer.SetSharedMaterial(nullptr);
  }

  /// Images have a loader of their own, unless the author asks for this one.
  void ConvertImage(Image& image) {
    SceneObject& object = *image.GetSceneObject();
    if (!object.GetComponent<SpriteAttach>()) return;
    if (MoveSprite(object, image.GetSprite())) image.SetSprite(nullptr);
    if (MoveSpriteMaterial(object, image.GetOwnMaterial())) image.SetMaterial(nullptr);
  }

  void ConvertRenderer(Renderer& renderer) {
    writer_.MoveMaterials(renderer, AttachWriter::Loader::Attach);
    writer_.MoveMesh(renderer);
  }

  void ConvertGraphic(Graphic& graphic) {
    const Ref<Material> material = graphic.GetOwnMaterial();
    // Under a mask it draws with a copy, which textures that arrive later would not reach.
    if (!material || HasTextures(*material)) return;
    root_.GetOrAddComponent<MaterialAttach>()->graphics.push_back({&graphic, GetMaterialId(project_, material)});
    graphic.SetMaterial(nullptr);
  }

  void ConvertShape(ParticleSystem& particles) {
    const int guidStrId = particles.shape.enabled ? GetGuidId(project_, particles.shape.mesh) : 0;
    if (guidStrId == 0) return;
    root_.GetOrAddComponent<ShapeMeshAttach>()->meshs.push_back({&particles, guidStrId});
    particles.shape.mesh = nullptr;
  }

  void ConvertProbe(ReflectionProbe& probe) {
    const int guidStrId = GetGuidId(project_, probe.customBakedTexture);
    if (guidStrId == 0) return;
    root_.GetOrAddComponent<ReflectionProbeAttach>()->probes.push_back({&probe, guidStrId});
    probe.customBakedTexture = nullptr;
  }

  void ConvertAnimation(SimpleAnimation& animation) {
    // The attach would start a default clip that is meant to wait for a script.
    if (animation.defaultClip && !animation.playOnEnable) return;
    AnimationAttach::AnimationItem item{.animation = &animation};
    if (const auto* state = animation.GetDefaultState())
      item.defaultNameId = GetServed(project_).tree.GetStringId(state->name);
    const auto states = animation.GetStates();
    for (const SimpleAnimation::State& state : states) {
      const int guidStrId = GetGuidId(project_, state.clip);
      if (guidStrId != 0) item.clips.push_back({guidStrId, GetServed(project_).tree.GetStringId(state.name)});
    }
    if (item.clips.empty()) return;

    // The states stay, with their names and speeds.
    animation.defaultClip = nullptr;
    for (SimpleAnimation::State& state : states) {
      if (GetGuidId(project_, state.clip) != 0) state.clip = nullptr;
    }
    item.renderers = animation.GetComponentsInChildren<Renderer>(true);
    root_.GetOrAddComponent<AnimationAttach>()->animations.push_back(std::move(item));
  }

  void ConvertAvatar(Animator& animator) {
    const int guidStrId = GetGuidId(project_, animator.GetAvatar());
    if (guidStrId == 0) return;
    root_.GetOrAddComponent<AvatarAttach>()->avatars.push_back({&animator, animator.GetAvatar(), guidStrId});
    animator.SetAvatar(nullptr);
  }

  ContentProject& project_;
  SceneObject& root_;
  AttachWriter writer_{project_, root_};
};

/// Empty unless the track animates and every one of its clips can be downloaded.
std::vector<int> GetClipGuids(ContentProject& project, const TimelineTrack& track) {
  std::vector<int> guids;
  for (const TimelineTrack::Clip& clip : track.clips) guids.push_back(GetGuidId(project, clip.animation));
  if (track.kind != TimelineTrack::Kind::Animation || std::ranges::count(guids, 0) > 0) guids.clear();
  return guids;
}

/// Tracks are shared, so once one loses its clips every director needs an attach, also those in scenes.
void MoveTimelineClips(ContentProject& project) {
  std::vector<Ref<TimelineTrack>> moved;
  for (const ProjectAsset& asset : project.GetAssets()) {
    const auto root = asset.object.As<SceneObject>();
    if (!root) continue;
    const auto directors = root->GetComponentsInChildren<TimelineDirector>(true);
    for (const Ref<TimelineDirector>& director : directors) {
      if (!director->timeline) continue;
      // The preloader looks on a template's root, from where an attach finds only the first active director.
      const bool isOnRoot =
          !asset.name.ends_with(".scene") && director == root->GetComponentInChildren<TimelineDirector>();
      const Ref<SceneObject>& holder = isOnRoot ? root : director->GetSceneObject();
      for (const Ref<TimelineTrack>& track : director->timeline->GetAllTracks()) {
        std::vector<int> guids = GetClipGuids(project, *track);
        if (guids.empty()) continue;
        holder->GetOrAddComponent<TimelineAssetAttach>()->tracks.push_back(
            {.trackObj = track, .assetGuidStrIds = std::move(guids)});
        moved.push_back(track);
      }
    }
  }
  for (const Ref<TimelineTrack>& track : moved) {
    for (TimelineTrack::Clip& clip : track->clips) clip.animation = nullptr;
  }
}

const BuildPass attachComponents(kAttachOrder, [](ContentProject& project) {
  if (!GetServed(project).isServed) return;
  ForEachPooledTemplate(project, [&](SceneObject& root) { TemplateConverter(project, root).Convert(); });
  MoveTimelineClips(project);
});

}  // namespace
}  // namespace tavrine

/*
 * Turns the guid ids stored in the material, mesh and timeline attach components of one root
 * object into a flat list of bundle name, asset name and type. One local helper does the lookup
 * and the duplicate check for the three component kinds, and a component that is absent adds
 * nothing.
 */
#include "assets/loading/referenced_assets.h"

#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/attach/timeline_asset_attach.h"
#include "content/packs/webgl_database.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/base/text.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"

namespace tavrine {

ReferencedAssets ListReferencedAssets(const SceneObject& root, bool includeClips) {
  ReferencedAssets assets;
  const auto add = [&](int guidStrId, const TypeInfo& type) {
    // Kept from call to call, so that finding the names takes no memory.
    static std::string bundleName, assetName;
    if (!WebGLDatabase::GuidToPath(guidStrId, bundleName, assetName)) return;
    const ReferencedAsset asset{&Intern(bundleName), &Intern(assetName), &type};
    // Equality is three pointer comparisons, so a linear search does for short lists. The first
    // appearance fixes the place: textures come first, then meshes, then clips.
    if (std::ranges::find(assets, asset) == assets.end()) assets.push_back(asset);
  };

  if (const auto attach = root.GetComponent<MaterialAttach>()) {
    for (const MaterialAttach::MaterialItem& material : attach->materials) {
      for (const auto& property : material.properties) add(property.assetGuidStrId, Texture::StaticType());
    }
  }
  if (const auto attach = root.GetComponent<MeshAttach>()) {
    for (const MeshAttach::MeshItem& mesh : attach->meshs) add(mesh.guidStrId, Mesh::StaticType());
  }
  if (const auto attach = root.GetComponent<TimelineAssetAttach>(); attach && includeClips) {
    for (const TimelineAssetAttach::TrackItem& track : attach->tracks) {
      for (const int guidStrId : track.assetGuidStrIds) add(guidStrId, AnimationClip::StaticType());
    }
  }
  return assets;
}

}  // namespace tavrine

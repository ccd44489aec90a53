#pragma once

#include "content/client/served_build.h"

// Turns ordinary references into what the attach components expect. The builder's own pass does so for every template;
// the pass of a component that loads materials or clips itself runs before it and takes its share through these.
namespace tavrine {

class ActorAnimControllerSetting;
class AnimatorController;
class Material;
class Renderer;
class SceneObject;

/// Passes that use this header's functions run before kMaterialDatabaseOrder.
inline constexpr int kAttachOwnerOrder = 500, kAttachOrder = 600, kMaterialDatabaseOrder = 900;

/// Visits the templates that reach the client through its template pool, naming the file in any Error. Scenes, and
/// templates that another asset refers to, are left out: no load hook would give them their materials. A project that
/// is not served has none.
void ForEachPooledTemplate(ContentProject& project, const Callback<void(SceneObject& root)>& visit);
/// Visits every scene, naming its file in any Error. A visit may add assets.
void ForEachScene(ContentProject& project, const Callback<void(const ProjectAsset& scene, SceneObject& root)>& visit);

/// The guid of a downloadable asset; 0 for none and for a packaged one. The level of detail N of "folder/name" is
/// "folder_lodN/name", and 0 when that is missing.
int GetGuidId(ContentProject& project, const Ref<Object>& asset, int lodLevel = 0);

/// False for a material with a packaged texture, which no guid can name.
bool FitsMaterialDatabase(ContentProject& project, const Ref<Material>& material);
/// Enters the material into the database; 0 for none. Throws Error for one that does not fit. The caller clears its own
/// reference, and the material leaves its bundle once nothing refers to it.
int GetMaterialId(ContentProject& project, const Ref<Material>& material);

/// The setting that streams a controller's clips, made on first use. Give the animator its `sourceController`.
Ref<ActorAnimControllerSetting> GetClipStreamingSetting(ContentProject& project,
                                                        const Ref<AnimatorController>& controller);

/// Fills the attach components on one object, and adds them when they are first needed.
class AttachWriter {
 public:
  /// Who enables a material's textures and hides its renderer meanwhile.
  enum class Loader { Attach, Owner };

  AttachWriter(ContentProject& project, SceneObject& holder) : project_(project), holder_(holder) {}

  /// GetMaterialId, and lists the material for the loading of its textures.
  int AddMaterial(const Ref<Material>& material, Loader loader);
  /// Moves a renderer's materials to the attach. An owner answers for the first one only. Harmless a second time.
  void MoveMaterials(Renderer& renderer, Loader loader);
  /// Moves a renderer's mesh, and its collider's, to the attach. Harmless a second time.
  void MoveMesh(Renderer& renderer);

 private:
  ContentProject& project_;
  SceneObject& holder_;
};

}  // namespace tavrine

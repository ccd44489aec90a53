#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/async_operation.h"
#include "engine/scene/transform.h"

namespace tavrine {

enum class LoadSceneMode { Single, Additive };

/// A loaded scene. The default is none.
struct Scene {
  int id = 0;
  std::string name;

  bool IsLoaded() const;
  std::vector<Ref<SceneObject>> GetRoots() const;
};

/// The loaded scenes. A stored scene is a template whose root's children become the scene's roots; to load one by name
/// see Bundle::LoadScene.
class Scenes {
 public:
  /// Loads at once. Single mode first destroys all but the persistent objects. Everything exists, with its fields set,
  /// before anything wakes.
  static Scene Open(std::string_view name, const Ref<SceneObject>& stored, LoadSceneMode mode);
  /// Destroys the scene's objects at the start of the next frame; null when no such scene is loaded.
  static std::shared_ptr<AsyncOperation> UnloadAsync(std::string_view name);

  /// Where new roots go.
  static const Scene& GetActive();
  static void SetActive(const Scene& scene);
  static Scene GetByName(std::string_view name);
  static Scene GetSceneOf(const SceneObject& object);

  /// The object's whole tree survives scene loads from now on.
  static void KeepAcrossLoads(const Ref<SceneObject>& object);
  static bool IsKeptAcrossLoads(const SceneObject& object);
  /// Of all scenes and of the persistent objects, oldest first.
  static std::vector<Ref<SceneObject>> GetAllRoots();
  template <class T>
  static std::vector<Ref<T>> FindComponents(bool includeInactive = false) {
    std::vector<Ref<T>> all;
    for (const Ref<SceneObject>& root : GetAllRoots()) {
      std::ranges::move(root->GetComponentsInChildren<T>(includeInactive), std::back_inserter(all));
    }
    return all;
  }

  static inline Callback<void(Scene, LoadSceneMode)> sceneLoaded;
  static inline Callback<void(Scene)> sceneUnloaded;
  static inline Callback<void(Scene, Scene)> activeSceneChanged;

 private:
  friend class Transform;

  static SafeList<SceneObject*>& GetRootList();
  static void Close(const Scene& scene);
};

}  // namespace tavrine

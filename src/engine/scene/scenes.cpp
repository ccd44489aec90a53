/*
 * Keeps the list of loaded scenes and the active one, and decides which scene an object belongs to
 * by the id on its root transform. Open copies a stored template, closes the old scenes in single
 * mode, turns the copy's children into roots and wakes them together. Close destroys the roots
 * that carry the scene's id and then drops the scene from the list.
 */
#include "engine/scene/scenes.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

// Open counts ids up from 1 and 0 means no scene, so this value meets neither.
constexpr int kPersistentId = -1;

std::vector<Scene> loaded;
Scene active;
int lastId = 0;

template <class Key, class Member>
Scene FindLoaded(const Key& key, Member member) {
  const auto found = std::ranges::find(loaded, key, member);
  return found == loaded.end() ? Scene() : *found;
}

}  // namespace

// lastId keeps counting, so a Scene value held from before does not match one opened later.
void engine_steps::ForgetScenes() {
  loaded.clear();
  active = {};
  Scenes::sceneLoaded = {};
  Scenes::sceneUnloaded = {};
  Scenes::activeSceneChanged = {};
}

bool Scene::IsLoaded() const { return FindLoaded(id, &Scene::id).id != 0; }

std::vector<Ref<SceneObject>> Scene::GetRoots() const {
  auto roots = Scenes::GetAllRoots();
  std::erase_if(roots, [&](const Ref<SceneObject>& root) { return Scenes::GetSceneOf(*root).id != id; });
  return roots;
}

Scene Scenes::Open(std::string_view name, const Ref<SceneObject>& stored, LoadSceneMode mode) {
  // Copied first: the old scene's destroy callbacks may unload the template.
  const auto holder = InstantiateObject(stored, {.asTemplate = true}).As<SceneObject>();
  // Close gets a copy of the last entry because it erases that entry while still using its
  // argument. The call with an empty Scene then destroys roots whose id matches no loaded scene,
  // as GetSceneOf gives 0 for those. Persistent roots have id -1 and are spared by both.
  if (mode == LoadSceneMode::Single) {
    while (!loaded.empty()) Close(Scene(loaded.back()));
    Close({});
    Time::MarkLevelLoaded();
  }
  const Scene scene = loaded.emplace_back(++lastId, std::string(name));
  // SetActive throws for a scene that is not in the list, so the entry is added first.
  if (active.id == 0) SetActive(scene);

  // Only the holder stays a template. The others must lose the flag before Link, which leaves a
  // parentless template out of the root list.
  holder->Search<Transform>(ComponentQueries::Scope::Descendants, true, [&](Transform& transform) {
    transform.owner_->isTemplate_ = transform.owner_ == holder.Get();
    return false;
  });
  std::vector<SceneObject*> roots;
  // Taking the children out of the holder keeps them alive when it is destroyed below.
  for (Transform* root : std::exchange(holder->GetOwnTransform().children_, {})) {
    root->Link(nullptr, scene.id);
    roots.push_back(root->owner_);
  }
  DestroyImmediate(holder);
  SceneObject::RefreshActive(roots);
  Guarded([&] { sceneLoaded(scene, mode); });
  return scene;
}

void Scenes::Close(const Scene& scene) {
  for (const Ref<SceneObject>& root : scene.GetRoots()) {
    // An earlier root's destroy callback may have moved this one elsewhere.
    if (root && GetSceneOf(*root).id == scene.id) DestroyImmediate(root);
  }
  // Nothing is erased for the empty scene, or when a callback has already closed this one, so
  // sceneUnloaded is not sent then.
  if (!std::erase_if(loaded, [&](const Scene& other) { return other.id == scene.id; })) return;
  if (active.id == scene.id) active = loaded.empty() ? Scene() : loaded.front();
  Guarded([&] { sceneUnloaded(scene); });
}

std::shared_ptr<AsyncOperation> Scenes::UnloadAsync(std::string_view name) {
  const Scene scene = GetByName(name);
  if (scene.id == 0) return nullptr;
  auto operation = std::make_shared<AsyncOperation>();
  operation->Start([scene] { Close(scene); });
  return operation;
}

const Scene& Scenes::GetActive() { return active; }

void Scenes::SetActive(const Scene& scene) {
  if (!scene.IsLoaded()) throw Error("the scene \"{0}\" is not loaded", scene.name);
  const Scene previous = std::exchange(active, scene);
  if (previous.id != scene.id) Guarded([&] { activeSceneChanged(previous, scene); });
}

Scene Scenes::GetByName(std::string_view name) { return FindLoaded(name, &Scene::name); }

Scene Scenes::GetSceneOf(const SceneObject& object) {
  const int id = object.GetTransform()->GetRoot()->sceneId_;
  return id == kPersistentId ? Scene{id, "Persistent"} : FindLoaded(id, &Scene::id);
}

void Scenes::KeepAcrossLoads(const Ref<SceneObject>& object) {
  // The mark sits on the root, so the object's parents and siblings are kept too.
  object->GetTransform()->GetRoot()->sceneId_ = kPersistentId;
}

bool Scenes::IsKeptAcrossLoads(const SceneObject& object) {
  return object.GetTransform()->GetRoot()->sceneId_ == kPersistentId;
}

std::vector<Ref<SceneObject>> Scenes::GetAllRoots() {
  std::vector<Ref<SceneObject>> roots;
  GetRootList().ForEach([&](SceneObject* root) { roots.emplace_back(root); });
  return roots;
}

SafeList<SceneObject*>& Scenes::GetRootList() {
  static SafeList<SceneObject*> roots;
  return roots;
}

}  // namespace tavrine

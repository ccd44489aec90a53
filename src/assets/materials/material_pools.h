#pragma once

#include <memory>
#include <unordered_map>

#include "assets/materials/texture_properties.h"
#include "assets/pools/pool_rules.h"
#include "core/utility/singleton.h"
#include "core/webgl_memory.h"
#include "engine/base/safe_list.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Material;

/// Loads the textures of shared materials. A material and its clones get them all at once, so none is ever drawn with
/// half of them.
class MaterialPools : public Singleton<MaterialPools> {
 public:
  void Initialize() { isInitialized_ = true; }
  void Update();
  void OnGameStop();

  /// Takes a reference. Only the first request of a material starts loads, so only its arguments count.
  void TryGetMatAssets(const Ref<Material>& material, const TextureProperties& properties, LoadPriority loadPriority,
                       bool useLOD, WebGLMemory::MemoryTag memoryTag);
  /// The last release cancels the loads and lets go of the textures, which stay set until they are unloaded.
  void ReleaseMatAssets(const Ref<Material>& material);
  /// Also true for a material that nobody has asked for. Stays false once a texture has failed.
  bool IsMatAssetLoaded(const Ref<Material>& material) const;
  void TryChangeLoadPriority(const Ref<Material>& material, LoadPriority loadPriority);

 private:
  struct MaterialItem;
  struct PropertyItem;
  struct Waiting {
    std::shared_ptr<MaterialItem> owner;
    PropertyItem* property = nullptr;
  };

  void Enqueue(const std::shared_ptr<MaterialItem>& owner, PropertyItem& property, LoadPriority loadPriority);
  void Dequeue(PropertyItem& property);
  void UpdateLoadAssets(LoadPriority loadPriority);
  void Load(MaterialItem& owner, PropertyItem& property);

  bool isInitialized_ = false;
  PooledMap<Ref<Material>, std::shared_ptr<MaterialItem>> materialDic_;
  ByPriority<SafeList<Waiting>> waitLoadLists_;
};

}  // namespace tavrine

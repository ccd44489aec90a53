#pragma once

#include <unordered_map>
#include <unordered_set>

#include "world/streaming/scene_layout.h"

namespace tavrine {

class MaterialAttach;

/// Gives a scene's renderers their materials, and has the root's MaterialAttach load the textures: first the low-detail
/// ones of every material, while the renderers stay hidden, then the full ones of each material that has come near.
class SceneMaterialLoader {
 public:
  /// False, after an error line, when the scene has no attach or does not fit the table, which must outlive it.
  bool InitializeMeshRenderers(const SceneObject& root, std::span<const int> materialIds, std::string_view bundleName);
  /// It may be called from the callback.
  void Destroy();
  void Update();

  /// Only the low-detail phase answers, and the full one is refused until it has. It ends at once, with false, when a
  /// texture is unknown.
  void StartLoadMaterial(std::string_view bundleName, bool isUseLod, Callback<void(bool)> loadCompleteCallback);

  /// The item must stay where it is until Destroy.
  void TryLoadMaterial(CullingRenderItem& renderItem);
  void TryCancelLoadMaterial(CullingRenderItem& renderItem);

 private:
  enum class LoadState { None, WaitLoad, Loading, LoadBeCancel, LoadSucc };

  /// LoadSucc means that its full textures have been asked for. It is in the waiting list in WaitLoad and LoadBeCancel.
  struct MaterialItem {
    Ref<Material> material;
    LoadState loadState = LoadState::None;
    bool highPriority = false;
    /// The near renderers that wait for it.
    std::unordered_set<CullingRenderItem*> cullingRenderItems;
  };

  MaterialItem* Find(const CullingRenderItem& renderItem) const;
  bool AreTexturesKnown() const;
  void RequestLodTextures();
  void UpdateLodLoading();
  void UpdateLoading(bool isOnlyHighPriority);

  bool isInitialized_ = false, isUseLod_ = false;
  Ref<MaterialAttach> materialAttach_;
  /// It holds a reference for each.
  std::span<const int> materialIds_;
  std::unordered_map<int, MaterialItem> materialDic_;
  std::unordered_map<Ref<Renderer>, MaterialItem*> rendererMaterialDic_;
  std::vector<MaterialItem*> waitLoadMaterialList_;
  std::vector<Ref<Material>> wailLoadLodMaterialList_;
  LoadState lodLoadState_ = LoadState::None;
  Callback<void(bool)> loadCompleteCallback_;
};

}  // namespace tavrine

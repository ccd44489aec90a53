#pragma once

#include "assets/attach/asset_slot.h"
#include "engine/scene/component.h"

namespace tavrine {

class ParticleSystem;
class Renderer;

/// Stands in for the meshes of a template's renderers, and holds them while it is enabled.
class MeshAttach : public Behaviour {
  TAVRINE_OBJECT(MeshAttach, Behaviour)

 public:
  /// With DynamicEnable nothing loads until a level is chosen.
  enum class LodEnableMethod { AutoEnableLevel0, AutoEnableLevel1, DynamicEnable, AutoEnableLevel2 };

  struct MeshItem {
    Ref<Renderer> renderer;
    /// 0 for none.
    int guidStrId = 0, guidStrIdLod1 = 0, guidStrIdLod2 = 0;

    static void Declare(Declaration<MeshItem>& type);
  };

  /// Only with DynamicEnable. Above level 2 the renderers have no mesh.
  void TryDynamicEnable(int lodLevel);
  int GetUseLodLevel() const { return dynamicUseLodLevel_; }
  /// No mesh is missing. False until it is first enabled.
  bool IsCanRendering() const;
  /// A higher one also hurries the loads that are under way.
  void SetLoadPriority(LoadPriority loadPriority);
  void SetMemoryTag(WebGLMemory::MemoryTag tag) { memoryTag_ = tag; }

  /// Null when the renderer has no slot.
  const MeshItem* GetMeshItem(const Ref<Renderer>& renderer) const;
  void ChangeRendererUseMeshData(const Ref<Renderer>& renderer, int guidStrId, int guidStrIdLod1, int guidStrIdLod2);
  /// Adds the bundles of the full meshes.
  void GetAttachABNames(StringSet& abNames) const;

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { TryReleaseMesh(); }

  std::vector<MeshItem> meshs;
  LodEnableMethod lodEnableMethod = LodEnableMethod::AutoEnableLevel0;

 protected:
  /// A level may have been chosen while it was disabled.
  void OnDestroy() override { TryReleaseMesh(); }

 private:
  struct MeshLoadedItem {
    AssetSlot mesh;
    bool isResolved = false, isDone = false;
  };

  void TryInitialize();
  int ChooseGuid(const MeshItem& item) const;
  void TryGetMesh(bool isRetryDownloadAgain);
  void TryReleaseMesh();

  std::vector<MeshLoadedItem> loadedMeshAssets_;
  LoadPriority loadPriority_ = LoadPriority::Normal;
  WebGLMemory::MemoryTag memoryTag_ = WebGLMemory::MemoryTag::Defualt;
  int dynamicUseLodLevel_ = 0;
  bool isInitialized_ = false, isHadDynamicEnable_ = false;
};

/// Stands in for the meshes that particle systems emit from. Each shape is off until its mesh has arrived.
class ShapeMeshAttach : public Behaviour {
  TAVRINE_OBJECT(ShapeMeshAttach, Behaviour)

 public:
  struct ShapeMeshItem {
    Ref<ParticleSystem> particleSystem;
    int guidStrId = 0;

    static void Declare(Declaration<ShapeMeshItem>& type);
  };

  /// A higher one also hurries the loads that are under way.
  void SetLoadPriority(LoadPriority loadPriority);

  void OnEnable() override;
  void OnFrame() override { TryGetMesh(false); }
  void OnDisable() override;

  std::vector<ShapeMeshItem> meshs;

 private:
  struct MeshLoadedItem {
    Ref<ParticleSystem> particleSystem;
    AssetSlot mesh;
  };

  void TryInitialize();
  void TryGetMesh(bool isRetryDownloadAgain);

  std::vector<MeshLoadedItem> loadedMeshAssets_;
  LoadPriority loadPriority_ = LoadPriority::Normal;
  bool isInitialized_ = false;
};

}  // namespace tavrine

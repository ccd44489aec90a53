#pragma once

#include <map>
#include <span>

#include "assets/materials/texture_properties.h"
#include "content/download/webgl_load_utility.h"
#include "core/webgl_memory.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"

namespace tavrine {

class Material;
class Renderer;

/// Stands in for the materials of a template or a scene, which it names by id. Their textures are loaded only while the
/// component is enabled and either an owner asks for them or they are automatic.
class MaterialAttach : public Behaviour {
  TAVRINE_OBJECT(MaterialAttach, Behaviour)

 public:
  using PropertyItem = TextureProperties::Item;

  /// Who wants a material's textures.
  enum class EnableTriggerFlag { SRPEffect = 1, Actor = 2, Scene = 8 };

  struct RendererItem {
    Ref<Renderer> renderer;
    int materialId = 0;
    /// Which of the renderer's materials it is.
    uint8_t slot = 0;
    /// The renderer has no owner to hide it, so this component does until the automatic materials have their textures.
    bool isHiddenUntilLoaded = false;

    static void Declare(Declaration<RendererItem>& type);
  };
  struct MaterialItem {
    /// This and the properties are set at run time.
    Ref<Material> material;
    int materialId = 0;
    TextureProperties properties;
    bool isAutoEnable = true;

    static void Declare(Declaration<MaterialItem>& type);
  };
  struct GraphicItem {
    /// One of the UI's drawables.
    Ref<Behaviour> graphic;
    int materialId = 0;

    static void Declare(Declaration<GraphicItem>& type);
  };

  MaterialAttach();
  ~MaterialAttach() override;

  /// Takes one reference for each entry of the three lists and puts the materials in place. Called for a template when
  /// it has loaded; its instances then need nothing.
  void CreateSharedMaterials();
  void ReleaseMaterials();

  /// Waits while the component is disabled. A material that is enabled already stays as it is, with its first owner.
  void EnableMaterial(const Ref<Material>& material, EnableTriggerFlag enableTriggerFlag, bool isUseLod);
  void EnableAllMaterials(EnableTriggerFlag enableTriggerFlag, bool isUseLod);
  void DisableMaterial(const Ref<Material>& material, EnableTriggerFlag enableTriggerFlag);
  /// It is enabled and has its textures, or is none of this component's.
  bool IsMaterialCanRendering(const Ref<Material>& material) const;
  bool IsAllMaterialCanRendering() const;

  /// A higher one also hurries the loads that are under way.
  void SetLoadPriority(LoadPriority loadPriority);
  void SetMemoryTag(WebGLMemory::MemoryTag tag) { memoryTag = tag; }

  /// A further group of materials, under an id of 0 or above. Its automatic ones are enabled at once.
  void AddAttachItem(int id, std::span<const MaterialItem> groupMaterials);
  void RemoveAttachItem(int id);
  /// Adds the bundles of the full textures.
  void GetAttachABNames(StringSet& abNames) const;

  void OnEnable() override;
  void OnLateFrame() override;
  void OnDisable() override;

  std::vector<RendererItem> renderers;
  /// Those whose textures it loads.
  std::vector<MaterialItem> materials;
  std::vector<GraphicItem> graphics;
  /// Materials count as ready at once, and show low-detail textures that are at hand until the full ones arrive.
  bool isUseLodPlaceHolder = false;
  /// For later requests.
  WebGLMemory::MemoryTag memoryTag = WebGLMemory::MemoryTag::Defualt;

 protected:
  void OnDestroy() override;

 private:
  class AttachItem;
  struct Request;

  void TryInitialize();
  void TryDestroy();
  Request MakeRequest() const;
  void UpdateHiddenRenderers();

  /// Empty until it is initialised.
  std::map<int, std::unique_ptr<AttachItem>> attachGroupDic_;
  /// The trigger bits of the requests made while it was disabled.
  std::map<Ref<Material>, int> waitEnableDic_;
  LoadPriority loadPriority_ = LoadPriority::Normal;
  bool isActive_ = false, isUseLod_ = false, isHidingRenderers_ = false;
};

}  // namespace tavrine

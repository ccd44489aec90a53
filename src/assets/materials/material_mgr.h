#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/utility/singleton.h"
#include "engine/base/containers.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Material;
class Renderer;

/// Gives a renderer clones of its database materials for as long as it must differ from the others, and remembers what
/// to put back. The lists that it returns last until the renderer's clones are released.
class MaterialMgr : public Singleton<MaterialMgr> {
 public:
  using Materials = std::vector<Ref<Material>>;

  /// The first call puts private clones on the renderer. Empty slots, and those with a clone, are left out.
  const Materials& GetClonedMaterials(const Ref<Renderer>& renderer);
  Ref<Material> GetClonedMaterial(const Ref<Renderer>& renderer);
  /// The same with clones that all users of the keyword share. A renderer keeps the keyword of its first call.
  const Materials& GetSharedKeywordClonedMaterials(const Ref<Renderer>& renderer, std::string_view keyword);
  Ref<Material> GetSharedKeywordClonedMaterial(const Ref<Renderer>& renderer, std::string_view keyword);

  /// Null for a renderer that has no such clones.
  const Materials* TryGetClonedMaterials(const Ref<Renderer>& renderer) const;
  const Materials* TryGetSharedMaterials(const Ref<Renderer>& renderer) const;
  /// What the renderer had before it got clones, or has now.
  const Materials& GetSharedMaterials(const Ref<Renderer>& renderer) const;
  Ref<Material> GetSharedMaterial(const Ref<Renderer>& renderer) const;

  // Each releases the renderer's clones.
  void ResumeSharedMaterials(const Ref<Renderer>& renderer);
  void SetSharedMaterial(const Ref<Renderer>& renderer, const Ref<Material>& material);
  void TryDestroyCloneMats(const Ref<Renderer>& renderer);

  /// Releases the clones of one destroyed renderer.
  void Update();
  /// Releases nothing: the database destroys its materials itself.
  void OnGameStop() { rendererMatsDic_.clear(); }

 private:
  struct RendererItem {
    Materials sharedMats;
    std::optional<Materials> cloneMats, sharedKeywordCloneMats;
  };

  template <class MakeClone>
  const Materials& GetClones(const Ref<Renderer>& renderer, std::optional<Materials> RendererItem::*kind,
                             MakeClone makeClone);

  OrderedMap<Ref<Renderer>, RendererItem> rendererMatsDic_;
};

}  // namespace tavrine

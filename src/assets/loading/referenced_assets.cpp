#include "assets/loading/referenced_assets.h"

namespace tavrine {

std::vector<ReferencedAsset> ListReferencedAssets(const SceneObject&, bool) { return {}; }

}  // namespace tavrine

/*
 * Binds the three strings of an asset id to the field names used for storing it.
 */
#include "core/utility/asset_id.h"

#include "engine/scene/declaration.h"

namespace tavrine {

void AssetID::Declare(Declaration<AssetID>& type) {
  type.Field("bundleName", &AssetID::bundleName)
      .Field("assetName", &AssetID::assetName)
      .Field("assetGUID", &AssetID::assetGUID);
}

}  // namespace tavrine

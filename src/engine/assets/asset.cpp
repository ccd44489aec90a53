/*
 * Registers the base types of assets with the declaration system; only TextAsset declares a field,
 * its bytes.
 */
#include "engine/assets/asset.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(Asset, "Engine.Asset") {}

TAVRINE_DEFINE(SettingsAsset, "Engine.SettingsAsset") {}

TAVRINE_DEFINE(TextAsset, "Engine.TextAsset") { type.Field("bytes", &TextAsset::bytes); }

}  // namespace tavrine

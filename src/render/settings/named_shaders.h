#pragma once

#include <vector>

#include "engine/assets/asset.h"

namespace tavrine {

class Shader;

/// The packaged shaders that the client's code finds by name rather than through a field of its own. Nothing in the
/// content has to load them: the start-up loads this list, and a packaged bundle holds what it has loaded for the life
/// of the process, so that `Shader::Find` answers them in every run.
class NamedShaders : public SettingsAsset {
  TAVRINE_OBJECT(NamedShaders, SettingsAsset)

 public:
  /// The list's place among the packaged assets.
  static constexpr std::string_view kAssetName = "named_shaders.asset";

  /// Loads the packaged list, and with it its shaders. A missing list is logged as an error.
  static void Load();

  std::vector<Ref<Shader>> shaders;
};

}  // namespace tavrine

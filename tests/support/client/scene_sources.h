#pragma once

#include "engine/math/math.h"
#include "support/builder/sources.h"

namespace tavrine {

/// The sources of a streamed scene, "meadow" in the bundle kBundle, with a camera, a sky and a lightmap.
///
/// Its pictures are 16 pixels wide. The material "art/paint.mat" is red in low detail and green in full; the sky is
/// yellow and then blue.
struct SceneSources {
  static constexpr const char* kBundle = "scenes/meadow_main";
  static constexpr const char* kFile = "scenes/meadow_main/meadow.scene";
  static constexpr const char* kMeshFolder = "scenes/meadow/scenemeshs/";

  SceneSources();

  /// Adds a flat square that faces up, and gives its reference. Only a `fine` one is worth a bundle of its own.
  std::string AddSquare(const std::string& name, float size, bool fine = false);
  /// The source of an object that draws a mesh. The last two are further members, each after a comma, of the object
  /// and of its renderer.
  static std::string MakeModel(std::string_view name, std::string_view mesh, const Vector3& position,
                               std::string_view more = "", std::string_view rendererMore = "",
                               std::string_view material = "art/paint.mat");
  /// Adds "Ground", a walkable square around the origin.
  void AddGround(float size);
  Sources Finish() const;

  Sources files;
  /// The sources of the children of "Models", and of further children of "Main".
  std::vector<std::string> models, parts;
  bool hasSky = true;
};

}  // namespace tavrine

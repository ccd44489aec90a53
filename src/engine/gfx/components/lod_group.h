#pragma once

#include "engine/gfx/components/renderer.h"

namespace tavrine {

/// Shows one of several sets of renderers by how large the object appears. While disabled, it hides none of them.
class LodGroup : public Behaviour {
  TAVRINE_OBJECT(LodGroup, Behaviour)

 public:
  struct Level {
    /// The least share of the view's height at which this level is shown. Falls from level to level.
    float screenHeight = 0;
    std::vector<Ref<Renderer>> renderers;
    static void Declare(Declaration<Level>& type);
  };

  void SetLevels(std::vector<Level> levels);
  /// -1 when the object is too small for any.
  int SelectLevel(const Camera& camera) const;

  /// In local units.
  float size = 1;

 protected:
  void OnEnable() override { Claim(true); }
  void OnDisable() override { Claim(false); }

 private:
  static constexpr int kMaxLevels = 32;

  void Claim(bool claimed);

  std::vector<Level> levels_;
};

}  // namespace tavrine

#pragma once

#include "assets/pools_test.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"

namespace tavrine {

inline const Color kRed(1, 0, 0), kBlue(0, 0, 1);

/// A square around the origin that faces -z.
inline std::string SquareMesh(float halfSize = 1) {
  constexpr std::string_view kSource = R"({"type": "Engine.Mesh", "bounds": [0, 0, 0, $, $, 0], "data": {
    "positions": [[-$, -$, 0], [-$, $, 0], [$, $, 0], [$, -$, 0]], "indices": [0, 1, 2, 0, 2, 3],
    "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]], "subMeshes": [{"start": 0, "count": 6}],
    "uv0": [[0, 0, 0, 0], [0, 1, 0, 0], [1, 1, 0, 0], [1, 0, 0, 0]]}})";
  return Replace(kSource, "$", ToText(halfSize));
}

/// A template that draws "meshes/square.asset" with "looks/crate.mat". `more` is further components, each after a
/// comma.
inline std::string CrateTemplate(std::string_view more = "") {
  return std::string(R"({"components": [{"type": "Engine.MeshFilter", "mesh": "meshes/square.asset"},
    {"type": "Engine.MeshRenderer", "materials": ["looks/crate.mat"]})")
      .append(more)
      .append("]}");
}

class AttachTest : public PoolsTest {
 protected:
  /// An instance of "things/<name>.template", the moment it exists.
  Ref<SceneObject> Spawn(const std::string& name, LoadPriority priority = LoadPriority::Normal) {
    Ref<SceneObject> instance;
    const auto keep = [&](int, Ref<SceneObject> made) { instance = made; };
    SceneObjects::Create("things", name + ".template", false, keep, priority);
    if (!RunUntil([&] { return bool(instance); })) throw Error("{0} does not arrive", name);
    return instance;
  }

  /// Keeps a bundle from arriving until LetThrough.
  void HoldBack(const std::string& bundle) {
    content->server.Inject(content->GetFileName(bundle), HttpServer::Fault::Stall);
  }
  [[nodiscard]] bool AwaitHeldBack() {
    return RunUntil([&] { return content->server.CountStalled() > 0; });
  }
  void LetThrough() {
    content->server.ClearFaults();
    content->server.Release();
  }

  MeshPools& meshes = MeshPools::Instance();
  AnimationClipPools& clips = AnimationClipPools::Instance();
};

}  // namespace tavrine

#pragma once

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/scenes.h"
#include "support/client/client_test.h"
#include "support/client/scene_sources.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {

/// The whole client with a streamed scene, which a script enters around a hero that outlives it.
class StreamingTest : public ClientTest {
 protected:
  void BootScene() {
    Boot(scene.Finish());
    DestroyImmediate(SceneObject::Find("GameRoot/UILayer/LoadingView"));
    hero = SceneObject::Create("Hero")->GetTransform();
    Scenes::KeepAcrossLoads(hero->GetSceneObject());
  }
  void Open() {
    Lua(R"(opened, loaded = nil, nil
           SceneLoads.LoadScene("scenes/meadow_main", "meadow", Engine.Scenes.LoadSceneMode.Single,
                                function(ok) opened = ok end))");
    ASSERT_TRUE(RunUntilLua("opened"));
    Lua("SceneOptimizeMgr.SetCenterPoint(Engine.SceneObject.Find('Hero').transform)");
  }
  /// The answer goes to the script's `loaded`, and then `afterwards` runs.
  void StartLoad(std::string_view afterwards = "") {
    Lua(Format("SceneOptimizeMgr.StartLoadEngineMeshs('scenes/meadow_main', function(ok) loaded = ok {0} end)",
               afterwards));
  }
  /// "true" or "false".
  std::string AwaitLoad() { return RunUntilLua("loaded ~= nil") ? Lua("return loaded") : "no answer"; }
  void Enter() {
    Open();
    StartLoad();
    EXPECT_EQ(AwaitLoad(), "true");
  }
  void Leave() {
    Lua("SceneOptimizeMgr.UnloadSceneAsync('meadow')");
    RunFrames(2);
  }
  /// A resting sweep needs a move to notice changed settings, so each call differs a little.
  void MoveHero(float x) {
    hero->SetPosition({x, ++moveCount_ * 1e-3f, 0});
    RunFrames(3);
  }

  static Ref<MeshRenderer> Model(std::string_view name) {
    return SceneObject::Find(name)->GetComponent<MeshRenderer>();
  }
  static bool IsShown(std::string_view name) { return !Model(name)->forceRenderingOff; }
  static bool HasMesh(std::string_view name) { return Model(name)->GetMesh(); }
  static SceneOptimize& Root() { return *SceneOptimizeMgr::GetSceneOptimizer(); }
  int CountMeshRequests(std::string_view bundle = "") {
    return content->server.CountRequests(SceneSources::kMeshFolder + std::string(bundle));
  }

  SceneSources scene;
  Ref<Transform> hero;

 private:
  int moveCount_ = 0;
};

}  // namespace tavrine

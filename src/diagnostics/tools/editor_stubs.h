#pragma once

#include <memory>
#include <string>

#include "core/utility/singleton.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace tavrine {

class AsyncOperation;
class SceneObject;

/// What the development environment loads from its project folders. The client has none, so every load yields
/// nothing and no scene is loaded.
class EditorResourceMgr {
 public:
  enum class LoadSceneMode { Single, Additive };

  static Ref<SceneObject> LoadSceneObject(const std::string& /*bundleName*/, const std::string& /*assetName*/) {
    return nullptr;
  }
  static Ref<Object> LoadObject(const std::string& /*bundleName*/, const std::string& /*assetName*/) { return nullptr; }
  static bool LoadLevelSync(const std::string& /*bundleName*/, const std::string& /*assetName*/, LoadSceneMode) {
    return false;
  }
  static std::shared_ptr<AsyncOperation> LoadLevelAsync(const std::string& /*bundleName*/,
                                                        const std::string& /*assetName*/, LoadSceneMode) {
    return nullptr;
  }
  static void CacheOrginalInstanceMapping(Ref<SceneObject> /*gameobj*/, Ref<SceneObject> /*original*/) {}
  static void SweepOriginalInstanceIdMap() {}
};

/// The development environment's runtime windows, which the client never opens.
class RuntimeGUIMgr : public Singleton<RuntimeGUIMgr> {
 public:
  bool IsGUIOpening() const { return false; }
  /// No speed is forced.
  int GetGameSpeed() const { return -1; }
};

class RuntimeAssetHelper {
 public:
  /// A write that the development environment runs in a frame routine; the client starts none.
  struct WriteHandle {
    void Stop();
    std::optional<RoutineHandle> co;
  };
};

/// The development environment's run-time analysis, which is never open in the client.
class WebGLAnalyzeAdapter {
 public:
  static bool IsOpening() { return false; }
};

class WebGLProfileServer {
 public:
  static void StartCollectMem() {}
};

/// Switches the version-test shading on while it is enabled.
class VersionTestToggle final : public Behaviour {
  TAVRINE_OBJECT(VersionTestToggle, Behaviour)

 public:
  static constexpr std::string_view kKeyword = "ENABLE_VERSION_TEST";
  bool isVersionTest = true;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

/// The development environment draws coloured boxes for the colliders; in the client the component removes itself.
class DrawColorBoxColider final : public Behaviour {
  TAVRINE_OBJECT(DrawColorBoxColider, Behaviour)

 public:
  int32_t _layer = 0;
  Color color = kBlack;

 private:
  void OnWake() override;
};

/// Markers whose work belongs to the development environment.
class LuaFileWatcher final : public Behaviour {
  TAVRINE_OBJECT(LuaFileWatcher, Behaviour)
};
class ParticleAnimationTexMaker final : public Behaviour {
  TAVRINE_OBJECT(ParticleAnimationTexMaker, Behaviour)
};
class TestCase final : public Behaviour {
  TAVRINE_OBJECT(TestCase, Behaviour)
};

}  // namespace tavrine

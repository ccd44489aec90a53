#pragma once

#include <cstdint>

namespace tavrine {

class Object;

/// Samples memory once a second and tells the pools when to let idle things go. Main thread only.
class WebGLMemory {
 public:
  enum class MemoryCapacity { Big, Normal, Low };
  enum class MemoryState { Safe, Warm, Dangerous, Crash };
  /// `Defualt` is not accounted.
  enum class MemoryTag {
    Defualt,
    SceneTexture,
    SceneMesh,
    ActorTexture,
    ActorMesh,
    UIRawImage,
    UIIconSpriteAtlas,
    GpuSkinTexture,
    MaxCount
  };
  enum class AssetUnloadPolicy { Normal, UnloadInMemWarm, UnloadInMemDangerous, NotUnload };
  enum class GoDestroyPolicy { Normal, DestroyInMemWarm, DestroyInMemDangerous, NotDestroy };

  /// The device's class; the host sets it before Initialize.
  static inline MemoryCapacity memoryCapacity = MemoryCapacity::Low;
  static bool IsLowCapacity() { return memoryCapacity == MemoryCapacity::Low; }
  static int ChooseByCapacity(int low, int normal, int big) {
    return memoryCapacity == MemoryCapacity::Low ? low : memoryCapacity == MemoryCapacity::Normal ? normal : big;
  }
  /// Graphics bytes. Their owners add and subtract their estimates.
  static inline int64_t graphicMem = 0;

  static void Initialize();
  static void Update();
  static void OnGameStop();

  static MemoryState GetMemoryState();
  /// As of the last sample: two in bytes, and reserved plus graphics memory in MiB.
  static int64_t GetReserveMem();
  static int64_t GetManagedMem();
  static int GetCurMemMb();
  /// An idle item may go once no more than this fraction of its life is left.
  static float GetCurKillLessHpPercent();

  /// Unloading is wanted while memory is short and for five seconds after.
  static bool IsNeedUnloadAsset(AssetUnloadPolicy unloadPolicy);
  static bool IsNeedDestroy(GoDestroyPolicy destroyPolicy);

  static void IncMemoryTagSize(MemoryTag memoryTag, int64_t size);
  static void DecMemoryTagSize(MemoryTag memoryTag, int64_t size) { IncMemoryTagSize(memoryTag, -size); }
  static int64_t GetMemoryTagSize(MemoryTag memoryTag);
  static bool IsMemoryTagWarming(MemoryTag memoryTag);

  /// An estimate in bytes for a texture, render texture, sprite or mesh; 0 for anything else.
  static int64_t CalcAssetMemSize(const Object* asset);
};

}  // namespace tavrine

#pragma once

#include <variant>

#include <memory>

#include "engine/assets/asset.h"
#include "engine/base/files.h"
#include "engine/scene/scenes.h"

namespace tavrine {

struct AssetRequest : AsyncOperation {
  /// Once done: the asset, or none.
  Ref<Object> asset;
};

/// A loaded bundle file. An asset is read on its first request, and every later one gives the same object. References
/// into other bundles resolve only if those are loaded by then; nothing is loaded implicitly.
class Bundle final : public Object {
  TAVRINE_OBJECT(Bundle, Object)
 public:
  enum class LoadingPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

  /// How urgent the game finds asynchronous loads. Each is done in the next frame whatever this says.
  static inline LoadingPriority backgroundLoadingPriority = LoadingPriority::BelowNormal;

  /// None, after an error line, when the bytes are no bundle. The bytes are copied.
  static Ref<Bundle> LoadFromMemory(ByteView bytes);
  /// The file is mapped rather than read, so that the bundle holds in memory only what is being read from it.
  static Ref<Bundle> LoadFromFile(const Path& path);
  static std::vector<Ref<Bundle>> GetAllLoaded();
  /// All but the packaged ones.
  static void UnloadAll(bool withObjects);

  /// The stored scene "<name>.scene" of any loaded bundle, opened at the start of the next frame. Null, after an error
  /// line, when there is none.
  static std::shared_ptr<AsyncOperation> LoadScene(std::string_view name, LoadSceneMode mode);

  /// Names carry their extension; case does not matter. None when the bundle has no such asset of that type, or, after
  /// an error line, when it cannot be read. A template is a SceneObject.
  Ref<Object> LoadAsset(std::string_view name, const TypeInfo& type = Object::StaticType());
  template <class T>
  Ref<T> LoadAsset(std::string_view name) {
    return LoadAsset(name, T::StaticType()).template As<T>();
  }
  /// Done in the next frame, or when the bundle is unloaded.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name, const TypeInfo& type = Object::StaticType());
  bool Contains(std::string_view name) const;
  std::vector<std::string> GetAllAssetNames() const;

  /// Destroys the bundle. What was loaded from it is destroyed too, or else lives on whole.
  void Unload(bool withObjects);

  /// It ships with the program; see Resources.
  bool isPackaged = false;

 private:
  class LinkReader;
  struct Entry {
    std::string name;
    /// Null for a type that this program does not know.
    const TypeInfo* type;
    ByteView body;
    /// The loaded asset, if any.
    Ref<Object> asset;
  };

  using Storage = std::variant<Bytes, MappedFile>;

  explicit Bundle(Storage storage);
  static Ref<Bundle> Open(Storage storage, std::string_view origin);
  /// Once its bytes have been read, a mapped file's pages need take no memory.
  void ReleaseRead(ByteView bytes) const;
  Entry* FindEntry(std::string_view name, const TypeInfo& type);
  Ref<Object> Load(Entry& entry);
  void OnDestroy() override;

  Storage storage_;
  std::vector<Entry> entries_;  // by name
  std::vector<std::shared_ptr<AssetRequest>> requests_;
};

}  // namespace tavrine

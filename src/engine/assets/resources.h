#pragma once

#include "engine/assets/bundle.h"

namespace tavrine {

/// The names of packaged bundles begin with this, so that downloaded ones can refer to them and never clash.
inline constexpr std::string_view kPackagedPrefix = "packaged/";

/// The assets that ship with the program, and the unloading of assets in general.
class Resources {
 public:
  /// Loads every "*.bundle" below `folder` as a packaged bundle. The first Load does so for the program's own folder,
  /// unless something is mounted.
  static void Mount(const Path& folder);
  static void MountPackaged();

  /// A packaged asset by its name with extension, whichever folder it came from; none when absent.
  static Ref<Object> Load(std::string_view name, const TypeInfo& type);
  template <class T>
  static Ref<T> Load(std::string_view name) {
    return Load(name, T::StaticType()).template As<T>();
  }

  /// Before the next frame, destroys every asset and template that no Ref holds. A loaded bundle holds what was loaded
  /// from it.
  static void UnloadUnusedAssets();
};

}  // namespace tavrine

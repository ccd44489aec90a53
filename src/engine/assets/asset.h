#pragma once

#include "engine/base/bytes.h"
#include "engine/scene/object.h"

namespace tavrine {

/// Shared data that is no part of a scene. Made with New, or loaded from a bundle.
class Asset : public Object {
  TAVRINE_OBJECT(Asset, Object)
 public:
  /// It has come from a bundle, with its fields read. OnDestroy is the counterpart.
  virtual void OnLoaded() {}

 protected:
  Asset() = default;
};

/// The base of configuration records. All users share the one loaded object and see each other's changes.
class SettingsAsset : public Asset {
  TAVRINE_OBJECT(SettingsAsset, Asset)
 protected:
  SettingsAsset() = default;
};

/// A file's content as it is.
class TextAsset : public Asset {
  TAVRINE_OBJECT(TextAsset, Asset)
 public:
  std::string_view GetText() const { return AsText(bytes); }

  Bytes bytes;
};

}  // namespace tavrine

#pragma once

#include "engine/canvas/rect_transform.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/gfx/resources/texture.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {

/// Shows a picture from a local path or a web address in the raw image on its object. Addresses may be http, https
/// or file ones; a web answer can never lead to a local file. The last address asked for wins, and a picture it
/// replaces is freed.
class LoadRawImageURL : public Behaviour {
  TAVRINE_OBJECT(LoadRawImageURL, Behaviour)
 public:
  static constexpr int kTimeoutSeconds = 30;

  const std::string& GetURL() const { return url; }
  /// Loads a new address; an empty one keeps the picture.
  void SetURL(const std::string& address);
  /// Throws Error when a local file cannot be read, and changes nothing then.
  void ChangeURL(const std::string& address);
  Routine ChangeURLNetwork(std::string address);

  bool GetAutoFitNativeSize() const { return autoFitNativeSize; }
  void SetAutoFitNativeSize(bool value) { autoFitNativeSize = value; }
  bool GetAutoUpdateAspectRatio() const { return autoUpdateAspectRatio; }
  void SetAutoUpdateAspectRatio(bool value) { autoUpdateAspectRatio = value; }
  bool GetAutoDisable() const { return autoDisable; }
  void SetAutoDisable(bool value) { autoDisable = value; }

  std::string url;
  bool autoFitNativeSize = false;
  bool autoUpdateAspectRatio = false;
  bool autoDisable = true;

 protected:
  void OnWake() override { rawImage = GetSceneObject()->GetComponent<RawImage>(); }
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Show(Ref<Texture2D> texture);
  void ShowNothing();

  Ref<RawImage> rawImage;
  /// The picture that this component made, which it frees once nothing shows it.
  Ref<Texture2D> loaded_;
};

/// Copies a rectangle of the rendered screen into the raw image on its object: once after its first frame, and again
/// on each ForceRefresh. The part of the rectangle that leaves the screen stays black.
class ReadUIRender : public Behaviour {
  TAVRINE_OBJECT(ReadUIRender, Behaviour)
 public:
  void ForceRefresh() { StartRoutine(CaptureRect()); }
  Routine CaptureRect();

  Ref<RectTransform> m_UIRectRender;

 protected:
  void OnStart() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  bool m_status = false;
  Ref<RawImage> m_rawImage;
  Ref<Camera> m_UICamera;
  Ref<Texture2D> capture_;
};

/// Draws a sprite as an ordinary mesh of the scene, with one material that every instance shares.
class MeshSprite : public Behaviour {
  TAVRINE_OBJECT(MeshSprite, Behaviour)
 public:
  /// Made from "UI/SpriteMesh" on first use.
  static Ref<Material> GetMaterial();

  const Ref<Sprite>& GetSprite() const { return m_sprite; }
  void SetSprite(Ref<Sprite> sprite);
  void SetMainTexture();
  /// A new mesh of the sprite's outline; the one it replaces is freed.
  void GenerateFilter();

  Ref<Sprite> m_sprite;

 protected:
  void OnWake() override;
  void OnDestroy() override;

 private:
  static inline Ref<Material> m_material;

  Ref<MeshFilter> meshFilter;
  Ref<MeshRenderer> meshRenderer;
};

}  // namespace tavrine

#pragma once

#include <memory>
#include <span>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_renderer.h"
#include "ui/toolkit/base/ui_data.h"
#include "ui/toolkit/meshes/vertex_helper.h"

namespace tavrine {

class SrpGraphic;
class Tween;

/// A component that changes the mesh of the drawable on its object. They run in component order.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& mesh) = 0;
  /// True for one that changes the mesh also while it is switched off.
  virtual bool ModifiesWhenDisabled() const { return false; }
};

/// A component that exchanges the material of the drawable on its object. They run in component order.
class IMaterialModifier {
 public:
  virtual ~IMaterialModifier() = default;
  virtual Ref<Material> GetModifiedMaterial(Ref<Material> base) = 0;
};

/// A component that can refuse pointer hits on the drawables on and below its object, while it is enabled.
class IRaycastFilter {
 public:
  virtual ~IRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) = 0;
};

/// The base of everything that a canvas draws; by itself, a rectangle of one colour. A change only records its cause:
/// the canvas update then rebuilds what those causes call for.
class Graphic : public UIDataReader {
  TAVRINE_OBJECT(Graphic, UIDataReader)
 public:
  enum class GraphicDirtyType {
    unknow = 1,
    active,
    rectTransformDimensions,
    color,
    meshModifie,
    maskStencil,
    imageType,
    preserveAspect,
    sprite,
    fontData,
    text
  };

  // Shared, and made on first use: for textures, for plain colour and for dynamic fonts.
  static Ref<Material> GetDefaultGraphicMaterial();
  static Ref<Material> GetDefaultGraphicWhiteMaterial();
  static Ref<Material> GetDefaultGraphicFontMaterial();

  /// What override canvases are made from.
  static inline Ref<SceneObject> CanvasTemplate;
  static inline Callback<void(Ref<Canvas>)> createOverrideCanvasCallback;

  Color GetColor();
  void SetColor(const Color& color);
  /// Its own, or else the default for what it shows.
  virtual Ref<Material> GetMaterial() { return m_Material ? m_Material : GetDefaultMaterial(); }
  void SetMaterial(Ref<Material> material);
  /// None while it uses the default.
  const Ref<Material>& GetOwnMaterial() const { return m_Material; }
  /// After the material modifiers.
  virtual Ref<Material> GetMaterialForRendering();
  virtual Ref<Texture> GetMainTexture();
  bool IsUsingDefaultWhiteUI();
  /// Gives its rectangle the size of what it shows.
  virtual void SetNativeSize() {}

  const Ref<CanvasRenderer>& GetCanvasRenderer();
  /// The nearest enabled one; none while it is inactive.
  const Ref<Canvas>& GetCanvas();
  void RefreshCanvas();
  /// See CanvasRenderer::GetDepth.
  int GetDepth() { return GetCanvasRenderer()->GetDepth(); }
  /// For a point inside its rectangle: whether canvas groups and raycast filters let the hit through.
  virtual bool Raycast(const Vector2& screenPoint, const Ref<Camera>& camera);

  void SetAllDirty(GraphicDirtyType cause = GraphicDirtyType::unknow);
  void SetVerticesDirty(GraphicDirtyType cause = GraphicDirtyType::unknow);
  void SetMaterialDirty(GraphicDirtyType cause = GraphicDirtyType::unknow);
  void SetLayoutDirty();
  /// Asks for a new mesh if the enabled mesh modifiers are not those that the present one was made with.
  void CheckMeshModifiers();
  void ReisterGraphicRebuild();
  void UnRegisterGraphicRebuild();

  /// Hides it, and its proxy, whatever else wants it shown.
  void SetIsForceRenderingOff(bool isOff);
  bool IsForceRenderingOff() const { return isForceRenderingOff; }

  // The canvas renderer's tint, which costs no rebuild.
  void SetCanvasRendererColor(const Color& color);
  void SetCanvasRendereAlpha(float alpha);
  float GetCanvasRendereAlpha() const { return isForceRenderingOff ? 0 : canvasRendererAlpha; }
  void UpdateCanvasRendereAlpha();
  /// Each ends the fade before it. Without time, or while inactive, the tint is set at once.
  void CrossFadeColor(const Color& to, float seconds, bool ignoreTimeScale = true);
  void CrossFadeAlpha(float to, float seconds, bool ignoreTimeScale = true);

  /// Its proxy, or itself.
  Ref<Graphic> GetOverrideGraphic();
  /// The shared canvas of `overrideCanvasOrder`; none when the scene lacks what it takes to make one.
  Ref<Canvas> OverrideCanvas();

  /// Its own mesh, taken from a pool on first use.
  Ref<Mesh> GetWorkerMesh();

  void Rebuild(CanvasUpdate step) override;
  void OnRectChanged() override;
  void OnCanvasHierarchyChanged() override;
  void OnCanvasGroupChanged() override;
  virtual void OnCullingChanged();

  bool raycastTarget = true;
  /// From its next enabling, a proxy draws it in the shared canvas of that order.
  bool useOverrideCanvas = false;
  int overrideCanvasOrder = 0;
  int16_t colorIndex = -1;
  /// Told of each request.
  Action m_OnDirtyLayoutCallback, m_OnDirtyVertsCallback, m_OnDirtyMaterialCallback;

 protected:
  Graphic() = default;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override;
  void ReadData() override;

  /// Fills the builder, which is empty.
  virtual void OnPopulateMesh(VertexHelper& mesh);
  /// The same under `useLegacyMeshGeneration`, for a drawable that writes its mesh itself.
  virtual void OnPopulateLegacyMesh(Mesh& mesh);
  /// Adds the modifiers that apply to its mesh.
  virtual void GetIMeshModifier(std::vector<Ref<IMeshModifier>>& modifiers);
  virtual Ref<Material> GetDefaultMaterial() { return GetDefaultGraphicMaterial(); }
  virtual bool IsNeedRecalcMesh() const;
  virtual void UpdateGeometry();
  virtual void UpdateMaterial();
  /// Where its worker mesh comes from and goes back to.
  virtual Ref<Mesh> AllocateMesh();
  virtual void ReleaseMesh(Ref<Mesh> mesh);
  virtual void OnVertColorChange() {}
  /// It has looked for its canvas again, and found one.
  virtual void OnCanvasResolved() {}

  bool HasVertexCause(std::initializer_list<GraphicDirtyType> causes) const;
  Rect GetRect() const { return GetRectTransform()->GetRect(); }

  Ref<Material> m_Material;
  Color m_Color = kWhite;
  /// Each leaves a part out of the next SetAllDirty.
  bool m_SkipLayoutUpdate = false, m_SkipMaterialUpdate = false;
  bool useLegacyMeshGeneration = true;

 private:
  friend class GraphicRegistry;
  friend class SrpGraphic;

  void PopulateMesh(VertexHelper& mesh);
  void ApplyMeshModifiers(VertexHelper& mesh);
  /// Differs between sets of enabled modifiers.
  size_t HashMeshModifiers();
  void TakeProxy();
  Color GetTint();

  Ref<CanvasRenderer> m_CanvasRenderer;
  Ref<Canvas> m_Canvas;
  /// Its place in the registry of that canvas.
  size_t registryIndex_ = 0;
  Ref<SrpGraphic> srpGraphic;
  Ref<Mesh> m_WorkerMesh;
  std::shared_ptr<Tween> m_ColorTweenRunner;
  /// A bit for each cause.
  int m_VertexDirtyFlag = 0, m_MaterialDirtyFlag = 0;
  size_t builtModifiers_ = 0;
  float canvasRendererAlpha = 1;
  bool m_MeshCalced = false;
  /// Its last disabling kept the mesh.
  bool m_SkipSetAllDirtyInEnable = false;
  bool isForceRenderingOff = false;
  /// An alpha update came while it was forced off.
  bool isAlphaWithheld_ = false;
  /// It was disabled on an active object, so no activation will bring its layout up to date.
  bool owesLayout_ = false;
  /// A proxy drew it the last time it was enabled, so its own mesh is empty.
  bool wasProxied_ = false;
};

/// Knows the enabled drawables of each canvas.
class GraphicRegistry {
 public:
  /// In no order; those under a nested canvas belong to that one. Valid until a drawable next looks for its canvas.
  static std::span<const Ref<Graphic>> GetGraphicsForCanvas(const Ref<Canvas>& canvas);

  /// Has the drawable look for its canvas at the next canvas update.
  static void SetDirty(Graphic& graphic);
  static void RefreshCanvas();
  static void OnDestroy(Graphic& graphic);

 private:
  friend class Graphic;

  static void Move(Graphic& graphic, const Ref<Canvas>& to);
};

}  // namespace tavrine

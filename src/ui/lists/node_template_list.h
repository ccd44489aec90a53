#pragma once

#include <unordered_map>
#include <vector>

#include "engine/canvas/rect_transform.h"

namespace tavrine {

/// One of the templates that scripts reset the list's nodes to.
struct NodeTemplateElement {
  static void Declare(Declaration<NodeTemplateElement>& type);

  Ref<SceneObject> template_;
};

/// Returns reused UI nodes to the state of their templates, and tells scripts when its object is shown or hidden.
/// What a template looked like is read once and kept until the soft restart.
class NodeTemplateList : public Behaviour {
  TAVRINE_OBJECT(NodeTemplateList, Behaviour)
 public:
  struct NodeTemplateAttrCacheStruct {
    bool activeSelf = false;
    Vector2 anchoredPosition;
    Vector3 localScale{1};
    Quaternion localRotation;
    std::string text;
    int fontSize = 0;
  };

  /// Replaces both.
  void RegisterEnableCallback(Action enable, Action disable);
  void UnRegisterEnableCallback();

  /// The node, and each object below it, takes the state of the template's object at the same place in hierarchy
  /// order, as far as the shorter of the two goes.
  static void ResetNode(const Ref<SceneObject>& node, const Ref<SceneObject>& nodeTemplate);
  static void ResetGo(const Ref<SceneObject>& object, const Ref<SceneObject>& nodeTemplate);
  /// Forgets every template.
  static void OnGameStop();

  std::vector<NodeTemplateElement> nodeList;
  Ref<SceneObject> nodeRoot;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Caches {
    std::unordered_map<int, NodeTemplateAttrCacheStruct> NodeTemplateAttrCacheDic;
    std::unordered_map<int, std::vector<Ref<RectTransform>>> NodeRectListCacheDic;
  };
  static inline Caches caches_;

  Action onEnableCallback, onDisableCallback;
};

}  // namespace tavrine

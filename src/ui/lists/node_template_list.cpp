/*
 * Puts a reused node and the objects under it back to the look of a template: active flag,
 * anchored position, scale, rotation and, where there is a Text, its string and font size.
 * ResetNode walks both hierarchies in step and hands each pair to ResetGo, which applies a
 * snapshot taken when it first met that template object. Snapshots and child lists are static,
 * shared between lists and keyed by object id, so a template edited later has no effect until
 * OnGameStop empties them.
 */
#include "ui/lists/node_template_list.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

void NodeTemplateElement::Declare(Declaration<NodeTemplateElement>& type) {
  type.Field("template", &NodeTemplateElement::template_);
}

TAVRINE_DEFINE(NodeTemplateList, "NodeTemplateList") {
  type.Field("nodeList", &NodeTemplateList::nodeList).Field("nodeRoot", &NodeTemplateList::nodeRoot);
}

void NodeTemplateList::RegisterEnableCallback(Action enable, Action disable) {
  onEnableCallback = std::move(enable);
  onDisableCallback = std::move(disable);
}

void NodeTemplateList::UnRegisterEnableCallback() { onEnableCallback = onDisableCallback = {}; }

void NodeTemplateList::OnEnable() {
  // Called through a local copy, so a callback may replace or unregister itself while it runs.
  if (const Action callback = onEnableCallback) callback();
}

void NodeTemplateList::OnDisable() {
  if (const Action callback = onDisableCallback) callback();
}

void NodeTemplateList::ResetGo(const Ref<SceneObject>& object, const Ref<SceneObject>& nodeTemplate) {
  if (!object || !nodeTemplate) return;
  auto [entry, isNew] = caches_.NodeTemplateAttrCacheDic.try_emplace(nodeTemplate.GetId());
  NodeTemplateAttrCacheStruct& record = entry->second;
  // Only a new id makes the template be read; later calls go straight to applying the record.
  if (isNew) {
    const Transform& transform = *nodeTemplate->GetTransform();
    record.activeSelf = nodeTemplate->IsActiveSelf();
    if (const Ref<RectTransform> rect = nodeTemplate->GetTransform().As<RectTransform>()) {
      record.anchoredPosition = rect->GetAnchoredPosition();
    }
    record.localScale = transform.GetLocalScale();
    record.localRotation = transform.GetLocalRotation();
    if (const Ref<Text> text = nodeTemplate->GetComponent<Text>()) {
      record.text = text->GetText();
      record.fontSize = text->GetFontSize();
    }
  }
  object->SetActive(record.activeSelf);
  if (const Ref<RectTransform> rect = object->GetTransform().As<RectTransform>()) {
    rect->SetAnchoredPosition(record.anchoredPosition);
  }
  object->GetTransform()->SetLocalScale(record.localScale);
  object->GetTransform()->SetLocalRotation(record.localRotation);
  if (const Ref<Text> text = object->GetComponent<Text>()) {
    text->SetFontSize(record.fontSize);
    text->SetText(record.text);
  }
}

void NodeTemplateList::ResetNode(const Ref<SceneObject>& node, const Ref<SceneObject>& nodeTemplate) {
  if (!node || !nodeTemplate) return;
  ResetGo(node, nodeTemplate);
  auto [entry, isNew] = caches_.NodeRectListCacheDic.try_emplace(nodeTemplate.GetId());
  if (isNew) entry->second = nodeTemplate->GetComponentsInChildren<RectTransform>(true);
  // A copy, since resetting may switch objects on whose components reach back here.
  const std::vector<Ref<RectTransform>> templates = entry->second;
  const std::vector<Ref<RectTransform>> nodes = node->GetComponentsInChildren<RectTransform>(true);
  // Pairs go by index: a template with five rects and a node with three resets the first three. A
  // null entry skips its pair without shifting the later ones.
  for (size_t i = 0; i < std::min(templates.size(), nodes.size()); ++i) {
    if (templates[i] && nodes[i]) ResetGo(nodes[i]->GetSceneObject(), templates[i]->GetSceneObject());
  }
}

void NodeTemplateList::OnGameStop() { caches_ = {}; }

}  // namespace tavrine

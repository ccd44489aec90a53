/*
 * Builds, searches, activates, copies and destroys trees of scene objects. Callbacks go through
 * one shared stack: a method appends the components it means to call, and CallFrom runs them and
 * cuts the stack back. A change of activity first settles the flags down the tree and only then
 * refreshes the components, so callbacks meet a tree whose flags agree. Copying builds the bare
 * shape, links it, fills in the fields, sets the pose and activates last. Destruction runs the
 * object's own callbacks first, then takes its children, and then leaves the parent.
 */
#include "engine/scene/scene_object.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

/// Components that are about to be called back. Nested calls stack their own on top, so none of them allocates.
std::vector<Component*> callStack;

// Goes by index because a nested call may grow the vector and move its storage. Nested calls cut
// the stack back to where they began, so the entries up to `end` stay in place. With 3 entries
// present and 2 appended, first is 3, entries 3 and 4 are called, and the size returns to 3.
template <class Call>
void CallFrom(size_t first, Call call) {
  for (size_t i = first, end = callStack.size(); i < end; ++i) call(*callStack[i]);
  callStack.resize(first);
}

// Matches the first name here and the rest step by step among the children. If that fails and
// atAnyDepth is set, the whole path starts again at each child. For "a/b" in a tree a, a, b, the
// outer a fails because its child is not b, and the inner a then succeeds. An inactive object
// hides its whole subtree.
Ref<SceneObject> FindBelow(const Transform& transform, std::string_view path, bool atAnyDepth) {
  const Ref<SceneObject>& object = transform.GetSceneObject();
  if (!object->IsActiveInHierarchy()) return nullptr;
  const auto [name, rest] = SplitOnce(path, '/');
  if (object->GetName() == name) {
    if (rest.empty()) return object;
    for (const Transform* child : transform.GetChildren()) {
      if (auto found = FindBelow(*child, rest, false)) return found;
    }
  }
  for (const Transform* child : transform.GetChildren()) {
    if (auto found = atAnyDepth ? FindBelow(*child, path, true) : nullptr) return found;
  }
  return nullptr;
}

}  // namespace

// Returns true as soon as a visit does, which ends the walk at each level above. A template is
// judged by its own switch, because SettleActive does not let a template become active in the
// hierarchy. An empty component list marks an object that has been torn down.
bool ComponentQueries::Walk(Scope scope, bool includeInactive, void* context, Visitor visit) const {
  if (owner_->components_.empty()) return false;
  if (includeInactive || (owner_->isTemplate_ ? owner_->active_ : owner_->isActiveInHierarchy_)) {
    for (Component* component : owner_->components_) {
      if (visit(context, component)) return true;
    }
  } else if (scope == Scope::Descendants) {
    // Nothing below an inactive object is active, so the way down ends here. The way up goes on,
    // since an active parent can have an inactive child.
    return false;
  }

  const Transform& transform = owner_->GetOwnTransform();
  const auto walk = [&](const ComponentQueries* next) { return next->Walk(scope, includeInactive, context, visit); };
  if (scope == Scope::Ancestors) return transform.GetParent() && walk(transform.GetParent().Get());
  return scope == Scope::Descendants && std::ranges::any_of(transform.GetChildren(), walk);
}

TAVRINE_DEFINE(SceneObject, "Engine.SceneObject") {
  type.Field("name", &SceneObject::name_)
      .Field("active", &SceneObject::active_)
      .Field("layer", &SceneObject::layer_)
      .Field("tag", &SceneObject::tag_)
      .Operation("SetActive", &SceneObject::SetActive);
}

SceneObject::SceneObject(std::string_view name, bool isTemplate) : self_(this), isTemplate_(isTemplate) {
  // The inherited searches start from owner_, so a scene object names itself.
  owner_ = this;
  name_ = name;
  components_.reserve(4);
}

Ref<SceneObject> SceneObject::Create(std::string_view name, Ref<Transform> parent) {
  // Checked before anything is allocated, so a tree that would be too deep throws without leaving
  // an object behind.
  if (parent) parent->CheckRoomFor(1);
  auto* object = new SceneObject(name, parent && parent->GetSceneObject()->isTemplate_);
  // Adopt must come before Link: it sets transform_, which GetOwnTransform reads, and the owner
  // that Link asks about templates.
  object->Adopt(*new Transform);
  object->GetOwnTransform().Link(parent.Get(), Scenes::GetActive().id);
  object->RefreshActive();
  if (parent) parent->GetSceneObject()->Notify(&Component::OnChildrenChanged);
  return object;
}

Ref<SceneObject> SceneObject::CreateTemplate(std::string_view name) {
  auto* object = new SceneObject(name, true);
  object->Adopt(*new Transform);
  return object;
}

Ref<SceneObject> SceneObject::Find(std::string_view path) {
  const bool isRooted = path.starts_with('/');
  for (const Ref<SceneObject>& root : Scenes::GetAllRoots()) {
    // The bool counts as 0 or 1 here, so "/A/B" is searched as "A/B" from the roots only, while
    // "A/B" stays whole and may begin at any depth.
    if (auto found = FindBelow(*root->transform_, path.substr(isRooted), !isRooted)) return found;
  }
  return nullptr;
}

Transform& SceneObject::GetOwnTransform() const { return *transform_; }

void SceneObject::SetActive(bool active) {
  if (std::exchange(active_, active) != active) RefreshActive();
}

void SceneObject::SetLayer(int layer) {
  if (!Layers::Bit(layer)) return Log::Error(Format("[SceneObject] {0}: {1} is no layer", name_, layer));
  if (std::exchange(layer_, layer) != layer) Notify(&Component::OnLayerChanged);
}

void SceneObject::OnFieldsRead() {
  if (!Layers::Bit(layer_)) throw DataError("{0} is no layer", layer_);
}

Ref<Component> SceneObject::AddComponent(const TypeInfo& type) { return Attach(type, true).As<Component>(); }

Ref<Object> SceneObject::Attach(const TypeInfo& type, bool withRequirements) {
  if (!type.IsA(Component::StaticType())) throw Error("{0} is no component", type.name);
  // Requirements go through AddComponent, so their own requirements are added as well. A component
  // of a derived type already satisfies one.
  for (const auto required : type.requirements) {
    if (withRequirements && !GetComponent(required())) AddComponent(required());
  }
  if (GetOwnTransform().GetType().IsA(type) && type.construct) return transform_;

  auto* component = static_cast<Component*>(type.Create());
  if (auto* transform = Cast<Transform>(component)) {
    ReplaceTransform(*transform);
  } else {
    Adopt(*component);
    component->Refresh();
  }
  return component;
}

// The first component adopted becomes the transform by an unchecked cast, so callers must adopt a
// Transform before anything else.
void SceneObject::Adopt(Component& component) {
  component.owner_ = this;
  if (components_.empty()) transform_ = static_cast<Transform*>(&component);
  components_.push_back(&component);
}

// Swaps the two identities and then points the slot table at the new holders. If the old transform
// had slot 5 and the replacement 9, slot 5 now leads to the replacement and slot 9 to the old one.
// The component list is changed before TakeOver, which sends notices through it, and Retire comes
// last because TakeOver still reads the old transform.
void SceneObject::ReplaceTransform(Transform& replacement) {
  Transform& old = GetOwnTransform();
  replacement.owner_ = this;
  components_.front() = &replacement;
  std::swap(old.id_, replacement.id_);
  std::swap(old.slot_, replacement.slot_);
  detail::objectSlots[old.slot_].object = &old;
  detail::objectSlots[replacement.slot_].object = &replacement;
  replacement.TakeOver(old);
  old.Retire();
}

Ref<Component> SceneObject::GetComponent(const TypeInfo& type) const {
  const auto found = std::ranges::find_if(components_, [&](const Component* c) { return c->GetType().IsA(type); });
  return found == components_.end() ? nullptr : *found;
}

// Works on a copy of the list, as an operation may add or destroy components. IsDying is asked
// just before each call, because an earlier one may have destroyed the next.
void SceneObject::SendMessage(std::string_view operation, const OperationArg& argument) {
  const size_t first = callStack.size();
  callStack.insert(callStack.end(), components_.begin(), components_.end());
  CallFrom(first, [&](Component& component) {
    if (!component.IsDying()) Guarded([&] { component.CallOperation(operation, argument); });
  });
}

void SceneObject::Notify(void (Component::*notice)()) {
  const size_t first = callStack.size();
  for (Component* component : components_) callStack.push_back(component);
  CallFrom(first, [&](Component& component) {
    // Tested for each component at its turn, so the remaining notices are dropped once a callback
    // has destroyed this object.
    if (component.isAwake_ && !isDying_) Guarded([&] { (component.*notice)(); });
  });
}

void SceneObject::RefreshActive() {
  SceneObject* const self = this;
  RefreshActive({&self, 1});
}

void SceneObject::RefreshActive(std::span<SceneObject* const> objects) {
  const size_t first = callStack.size();
  for (SceneObject* object : objects) object->SettleActive(callStack);
  CallFrom(first, [](Component& component) { component.Refresh(); });
}

// Parents are settled before their children, whose result reads the parent's flag. The walk stops
// where the result stays the same, as nothing below can change then: switching on an object under
// an inactive parent gives false as before and adds nothing to `changed`.
void SceneObject::SettleActive(std::vector<Component*>& changed) {
  if (components_.empty()) return;
  const Transform& transform = GetOwnTransform();
  const bool isActive =
      active_ && !isTemplate_ && !isDying_ && (!transform.parent_ || transform.parent_->owner_->isActiveInHierarchy_);
  if (std::exchange(isActiveInHierarchy_, isActive) == isActive) return;
  for (Component* component : components_) changed.push_back(component);
  for (const Transform* child : transform.children_) child->owner_->SettleActive(changed);
}

void SceneObject::TearDown() {
  RefreshActive();

  // Children are still alive here, so a destroy callback can move them to safety.
  const size_t first = callStack.size();
  callStack.insert(callStack.end(), components_.begin(), components_.end());
  CallFrom(first, [](Component& component) {
    // An outer deactivation may not have reached this component yet.
    component.Refresh();
    component.Finish();
  });

  Transform& transform = GetOwnTransform();
  // Each pass must take the front child out of the list, either by Unlink or by the child's own
  // TearDown. The list is read afresh each time because callbacks may change it.
  while (!transform.children_.empty()) {
    Transform& child = *transform.children_.front();
    // A dying child is the one whose callback is destroying this object; it finishes when that returns.
    child.owner_->isDying_ ? child.Unlink() : DestroyImmediate(child.owner_);
  }

  // Kept for the notice at the end, since Unlink clears parent_.
  Transform* parent = transform.parent_;
  transform.Unlink();
  // The list is emptied before the components retire, so Walk and SettleActive already pass this
  // object over.
  for (Component* component : std::exchange(components_, {})) {
    if (!component->isDying_) component->Retire();
  }
  Retire();
  if (parent) parent->owner_->Notify(&Component::OnChildrenChanged);
}

/// Copies one tree of scene objects.
class TreeCloner {
 public:
  static Ref<Object> Clone(SceneObject& original, Object& wanted, const Placement& placement) {
    Transform* parent = placement.parent.Get();
    if (parent) parent->CheckRoomFor(original.GetOwnTransform().GetHeight());
    TreeCloner cloner(placement.asTemplate || (parent && parent->owner_->isTemplate_));
    SceneObject& copy = cloner.CopyShape(original);
    Transform& transform = copy.GetOwnTransform();
    transform.Link(parent, Scenes::GetActive().id);
    try {
      // Runs once the whole shape exists, with the full table of originals and copies. The copy is
      // already linked by then, so a failure has to destroy it before the error goes on.
      Cloner::CopyFields(cloner.pairs_);
    } catch (const Error&) {
      DestroyImmediate(&copy);
      throw;
    }

    copy.name_ += "(Clone)";
    // The pose is given in world space, so it is set after Link, when the parent is known, and
    // before RefreshActive, so that waking components find it in place.
    if (const auto& pose = placement.worldPose) transform.SetPositionAndRotation(pose->first, pose->second);
    // The table holds the tree's objects and components alike, and `wanted` is one of them, so the
    // search finds an entry.
    Ref<Object> result = std::ranges::find(cloner.pairs_, &wanted, &Cloner::Pair::first)->second;
    copy.RefreshActive();
    if (parent) parent->owner_->Notify(&Component::OnChildrenChanged);
    return result;
  }

 private:
  explicit TreeCloner(bool asTemplate) : asTemplate_(asTemplate) { pairs_.reserve(64); }

  // Creates objects and components without their values; even the name stays empty until
  // CopyFields. Components are copied in order, which puts the transform first, as Adopt needs.
  SceneObject& CopyShape(SceneObject& original) {
    auto* copy = new SceneObject({}, asTemplate_);
    pairs_.emplace_back(&original, copy);
    for (Component* component : original.components_) {
      copy->Adopt(*static_cast<Component*>(component->GetType().Create()));
      pairs_.emplace_back(component, copy->components_.back());
    }
    const auto children = original.GetOwnTransform().GetChildren();
    Transform& transform = copy->GetOwnTransform();
    transform.children_.reserve(children.size());
    // Link ignores the scene id when there is a parent, so 0 will do.
    for (const Transform* child : children) CopyShape(*child->owner_).GetOwnTransform().Link(&transform, 0);
    return *copy;
  }

  bool asTemplate_;
  std::vector<Cloner::Pair> pairs_;
};

Ref<Object> InstantiateObject(const Ref<Object>& original, const Placement& placement) {
  if (auto* object = Cast<SceneObject>(&*original)) return TreeCloner::Clone(*object, *object, placement);
  // The component's object is the tree to copy, and the component itself is the entry whose copy
  // is returned.
  if (auto* part = Cast<Component>(&*original)) return TreeCloner::Clone(*part->GetSceneObject(), *part, placement);
  const Ref<Object> copy = Cloner::Clone(*original);
  copy->SetName(original->GetName() + "(Clone)");
  return copy;
}

}  // namespace tavrine

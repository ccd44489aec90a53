/*
 * Keeps the table of live objects that Refs look into, and carries out destruction in stages. An
 * object takes a slot and a new id when constructed. Destroying it runs OnDestroy, clears the slot
 * so that its Refs turn false, and queues the memory, which FinishDestruction later deletes.
 * Destroy only notes a due time for FinishDestruction to act on.
 */
#include "engine/scene/object.h"

#include <algorithm>

#include "engine/base/clock.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using detail::objectSlots;

// Slot 0 stands for none: id 0 with no object, so a default Handle resolves to null without a
// special case, even before the registry exists.
constinit detail::ObjectSlot noneSlot{};

struct Doomed {
  Ref<Object> object;
  float time;
};

struct Registry {
  std::vector<detail::ObjectSlot> slots{noneSlot};
  std::vector<uint32_t> freeSlots;
  int32_t lastId = 0;
  std::vector<Doomed> doomed;
  std::vector<Object*> retired;
};

// Never destroyed: static Refs outlive every other static.
Registry& GetRegistry() {
  static auto* const registry = new Registry;
  return *registry;
}

void FreeSlot(uint32_t slot) {
  objectSlots[slot] = {};
  GetRegistry().freeSlots.push_back(slot);
}

}  // namespace

constinit detail::ObjectSlot* detail::objectSlots = &noneSlot;
constinit size_t detail::objectSlotCount = 1;

void Handle::ThrowMissing() const {
  throw Error(id_ == 0 ? "a missing object was used" : "a destroyed object was used");
}

const TypeInfo& Object::StaticType() {
  static const TypeInfo& type = TypeInfo::Define("Engine.Object", nullptr);
  return type;
}

Object::Object() {
  Registry& registry = GetRegistry();
  if (registry.freeSlots.empty()) {
    registry.freeSlots.push_back(static_cast<uint32_t>(registry.slots.size()));
    registry.slots.emplace_back();
    // Growth may move the table, so the shared pointer is renewed; Handles hold an index and are
    // unaffected.
    objectSlots = registry.slots.data();
    detail::objectSlotCount = registry.slots.size();
  }
  slot_ = registry.freeSlots.back();
  registry.freeSlots.pop_back();
  id_ = ++registry.lastId;
  objectSlots[slot_] = {this, id_, 0};
}

Object::~Object() {
  // The slot is still held only when a constructor threw.
  if (objectSlots[slot_].object == this) FreeSlot(slot_);
}

bool Object::CallOperation(std::string_view name, const OperationArg& argument) {
  const auto& operations = GetType().operations;
  const auto found = std::ranges::find(operations, name, &TypeInfo::Operation::name);
  if (found != operations.end()) found->call(*this, argument);
  return found != operations.end();
}

void Object::TearDown() {
  Guarded([&] { OnDestroy(); });
  Retire();
}

void Object::Retire() {
  isDying_ = true;
  if (objectSlots[slot_].object == this) FreeSlot(slot_);
  GetRegistry().retired.push_back(this);
}

void Destroy(Ref<Object> object, float delay) {
  // A negative delay counts as 0; at time 10 a delay of 2.5 is due from 12.5.
  if (object) GetRegistry().doomed.push_back({std::move(object), Time::GetTime() + std::fmax(delay, 0.f)});
}

void DestroyImmediate(Ref<Object> object) {
  // The flag is set before TearDown, so an OnDestroy that destroys the same object again returns
  // here instead of recursing.
  if (!object || std::exchange(object->isDying_, true)) return;
  object->TearDown();
}

std::vector<Ref<Object>> GetAllObjects() {
  std::vector<Ref<Object>> objects;
  for (const detail::ObjectSlot& slot : GetRegistry().slots) {
    if (slot.object) objects.emplace_back(slot.object);
  }
  // Slots are reused, so their order is not age; Refs compare by id, which grows with each new
  // object.
  std::sort(objects.begin(), objects.end());
  return objects;
}

void FinishDestruction() {
  // Both lists grow while they are walked: callbacks and destructors destroy further objects.
  Registry& registry = GetRegistry();
  for (size_t i = 0; i < registry.doomed.size(); ++i) {
    // The Ref is passed by value, so it stays usable when a callback grows the list and moves its
    // entries.
    if (registry.doomed[i].time <= Time::GetTime()) DestroyImmediate(registry.doomed[i].object);
  }
  std::erase_if(registry.doomed, [](const Doomed& doomed) { return !doomed.object; });
  for (size_t i = 0; i < registry.retired.size(); ++i) delete registry.retired[i];
  registry.retired.clear();
}

}  // namespace tavrine

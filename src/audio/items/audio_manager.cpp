/*
 * Starts sound items and steps their controllers each frame. Both Play overloads go through Start,
 * differing only in how they place the sound, and Start adds the controller to the list that
 * OnFrame works through.
 */
#include "audio/items/audio_manager.h"

#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(AudioManager, "Tavrine.AudioManager") {}

template <class Place>
std::shared_ptr<IAudioPlayer> AudioManager::Start(const Ref<AudioItem>& item, Place place) {
  if (!item) return AudioDummyController::Default();
  AudioManager& manager = *Instance();
  const std::shared_ptr<IAudioController> controller = item->Play(manager.sourcePool_);
  // Placed before it starts, so that the sound does not begin elsewhere.
  place(*controller);
  controller->Play();
  return manager.controllers_.emplace_back(controller);
}

std::shared_ptr<IAudioPlayer> AudioManager::Play(const Ref<AudioItem>& item, const Vector3& position) {
  return Start(item, [&](IAudioController& controller) { controller.SetPosition(position); });
}

std::shared_ptr<IAudioPlayer> AudioManager::Play(const Ref<AudioItem>& item, const Ref<Transform>& transform) {
  return Start(item, [&](IAudioController& controller) { controller.SetTransform(transform); });
}

void AudioManager::StopAll() {
  // Asking first keeps a mere stop from creating the manager.
  if (InstanceExisted()) Instance()->Stop();
}

void AudioManager::OnWake() {
  const Ref<SceneObject> cacheRoot = SceneObject::Create("Audio Source Pool", GetTransform());
  sourcePool_ = std::make_shared<AudioSourcePool>(GetTransform(), cacheRoot->GetTransform());
  Scenes::KeepAcrossLoads(GetSceneObject());
}

void AudioManager::OnFrame() {
  // The predicate does the stepping as well: an ended controller is finished once and dropped in
  // the same pass.
  std::erase_if(controllers_, [](const std::shared_ptr<IAudioController>& controller) {
    const bool isPlaying = controller->IsPlaying();
    if (isPlaying) {
      controller->Update();
    } else {
      controller->FinshAudio();
    }
    return !isPlaying;
  });
}

void AudioManager::Stop() {
  // The list stays untouched here; OnFrame clears it.
  for (const auto& controller : controllers_) controller->Stop();
}

}  // namespace tavrine

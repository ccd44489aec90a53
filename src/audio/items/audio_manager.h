#pragma once

#include "audio/items/audio_controllers.h"
#include "core/utility/asset_id.h"
#include "core/utility/scene_singleton.h"

namespace tavrine {

/// Plays sound items, and steps them until they have ended. It is made on first use.
class AudioManager : public SceneSingleton<AudioManager> {
  TAVRINE_OBJECT(AudioManager, Behaviour)

 public:
  // Never null: a refused play, or one without an item, answers a player that does nothing.
  static std::shared_ptr<IAudioPlayer> Play(const Ref<AudioItem>& item, const Vector3& position = {});
  static std::shared_ptr<IAudioPlayer> Play(const Ref<AudioItem>& item, const Ref<Transform>& transform);
  static void StopAll();

  // These make no sound.
  static void PlayAndForget(const Ref<AudioItem>&, const Vector3& = {}) {}
  static void PlayAndForget(const AssetID&, const Ref<Transform>& = {}) {}
  static void PlayAndForget(std::string_view /*bundleName*/, std::string_view /*assetName*/,
                            const Ref<Transform>& = {}) {}

  void OnWake() override;
  void OnFrame() override;

 protected:
  void OnDestroy() override { Stop(); }

 private:
  template <class Place>
  static std::shared_ptr<IAudioPlayer> Start(const Ref<AudioItem>& item, Place place);
  void Stop();

  std::shared_ptr<AudioSourcePool> sourcePool_;
  std::vector<std::shared_ptr<IAudioController>> controllers_;
};

}  // namespace tavrine

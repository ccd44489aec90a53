#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace tavrine {

class SceneObject;

/// Motion of the transforms below an animated object, and events at given times. A clip without channels only takes
/// its time, which is all that a placeholder needs.
class AnimationClip : public Asset {
  TAVRINE_OBJECT(AnimationClip, Asset)

 public:
  enum class Property { Position, Rotation, Scale };

  /// One local property of one transform.
  struct Channel {
    /// From the animated object, such as "Hips/Spine"; empty for that object itself.
    std::string path;
    Property property = Property::Position;
    /// Holds each value until the next key instead of blending.
    bool stepped = false;
    std::vector<float> times;
    /// One for each time; a rotation is x, y, z, w.
    std::vector<Vector4> values;

    static void Declare(Declaration<Channel>& type);
  };

  /// Calls the operation named `function` on the components of the animated object, with `text` or else `number`.
  struct Event {
    float time = 0;
    std::string function;
    float number = 0;
    std::string text;

    static void Declare(Declaration<Event>& type);
  };

  /// In seconds.
  float length = 1;
  bool loop = false;
  std::vector<Event> events;

  /// For making a clip: whoever has played it already misses the channel. Throws DataError unless it has times, in
  /// order, and as many values.
  void AddChannel(Channel channel);
  std::span<const Channel> GetChannels() const { return channels_; }

  /// Where the clip stands after playing for `seconds`: wrapped when it loops, held at its ends otherwise.
  float GetLocalTime(double seconds) const;
  /// Sends `object` the events of the seconds played in (from, to]; from a standing start, also those at `from`.
  /// However long that is, each event is sent at most once.
  void SendEvents(SceneObject& object, double from, double to, bool isStart) const;

  void OnFieldsRead() override;

 private:
  std::vector<Channel> channels_;
};

}  // namespace tavrine

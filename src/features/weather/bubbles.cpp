/*
 * Moves bubbles upward frame by frame and removes each one once its height passes its water level.
 * The larger kind also drops small bubbles near itself: it writes size, speed and water level into
 * a template object, then clones it, so the order of write and clone matters. The clone picks its
 * own speed offset when it starts.
 */
#include "features/weather/bubbles.h"

#include "engine/base/clock.h"
#include "engine/math/random.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
TAVRINE_DEFINE(QVBubbleBehaviour, "QVBubbleBehaviour") {
  type.Field("averageUpdrift", &Self::averageUpdrift)
      .Field("waterLevel", &Self::waterLevel)
      .Field("smallBubble", &Self::smallBubble)
      .Field("smallBubbleCount", &Self::smallBubbleCount)
      .Field("maxSmallBubbleCount", &Self::maxSmallBubbleCount);
}

void QVBubbleBehaviour::OnStart() {
  maxSmallBubbleCount = Random::Range(1, 2);
  smallBubbleCount = 0;
  if (smallBubble) smallBubbleBehaviour = smallBubble->GetComponent<QVSmallBubbleBehaviour>();
}

void QVBubbleBehaviour::OnFrame() {
  const Ref<Transform>& transform = GetTransform();
  transform->SetPosition(transform->GetPosition() + kUp * (Time::GetDeltaTime() * averageUpdrift));
  ReleaseSmallBubble();
  if (transform->GetPosition().y > waterLevel) Destroy(GetSceneObject());
}

// Runs each frame, yet stops by count: with a maximum of 1, the counts 0 and 1 pass the test and 2
// does not, so two bubbles leave in two frames.
void QVBubbleBehaviour::ReleaseSmallBubble() {
  // A missing small template gives no small bubbles.
  if (smallBubbleCount > maxSmallBubbleCount || !smallBubble || !smallBubbleBehaviour) return;
  const Ref<Transform>& transform = GetTransform();
  smallBubble->GetTransform()->SetLocalScale(transform->GetLocalScale() * Random::Range(0.05f, 0.2f));
  smallBubbleBehaviour->averageUpdrift = averageUpdrift * 0.5f;
  smallBubbleBehaviour->waterLevel = waterLevel;
  const Vector3 at = transform->GetPosition();
  const float x = Random::Range(-0.1f, 0.1f), y = Random::Range(0.01f, 1.0f), z = Random::Range(-0.1f, 0.1f);
  Instantiate(smallBubble, {at.x + x, at.y - y, at.z + z}, Quaternion(), transform->GetParent());
  ++smallBubbleCount;
}

TAVRINE_DEFINE(QVSmallBubbleBehaviour, "QVSmallBubbleBehaviour") {
  type.Field("averageUpdrift", &Self::averageUpdrift)
      .Field("waterLevel", &Self::waterLevel)
      .Field("updriftFactor", &Self::updriftFactor);
}

void QVSmallBubbleBehaviour::OnStart() {
  // The offset stays within three quarters of the average, so the sum remains upward: an average
  // of 0.6 gives speeds from 0.15 to 1.05.
  updriftFactor = Random::Range(-0.75f * averageUpdrift, 0.75f * averageUpdrift);
}

void QVSmallBubbleBehaviour::OnFrame() {
  const Ref<Transform>& transform = GetTransform();
  transform->SetPosition(transform->GetPosition() + kUp * (Time::GetDeltaTime() * (averageUpdrift + updriftFactor)));
  if (transform->GetPosition().y > waterLevel) Destroy(GetSceneObject());
}

}  // namespace tavrine

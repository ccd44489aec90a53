#include "assets/pools/pool_rules.h"

#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/webgl_memory.h"

namespace tavrine {
namespace {

constexpr int kAddExpOnUse = 10;
constexpr float kAddExpLimitTime = 5;
constexpr std::array kLifeLevelUpExps = {50, 100, 200};

}  // namespace

int GroupCaps::Get(LoadPriority priority) const {
  using enum LoadPriority;
  const bool isOnFullUI = GameState::isInFullScreenView;
  if (priority <= Steal) return steal;
  if (priority <= (isOnFullUI ? SceneActorHigh : Low)) return low;
  if (priority <= ActorAnimationClip) return middle;
  return priority <= (isOnFullUI ? High : RenderSync) ? high : sync;
}

void Life::CountUse() {
  const float now = SRPTime::GetFrameTime();
  if (now - lastAddExpTime < kAddExpLimitTime) return;
  lastAddExpTime = now;
  lifeExp += kAddExpOnUse;
  if (lifeLevel < std::ssize(kLifeLevelUpExps) && lifeExp >= kLifeLevelUpExps[lifeLevel]) ++lifeLevel;
}

bool Life::IsSpent(const LifeTimes& lifeTimes, float idleSeconds) const {
  const float life = lifeTimes[lifeLevel];
  return (life - idleSeconds) / life <= WebGLMemory::GetCurKillLessHpPercent();
}

}  // namespace tavrine

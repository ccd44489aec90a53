/*
 * Picks the per-frame cap for a load priority and decides when an idle thing has outlived its
 * keep, with frequent use lengthening its life.
 */
#include "assets/pools/pool_rules.h"

#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/webgl_memory.h"

namespace tavrine {
namespace {

using enum LimitCountGroup;
using Groups = std::array<LimitCountGroup, WebGLLoadUtility::kMaxPriorityCount>;

/// The group of each priority, StealLow to WxSync.
constexpr Groups inLimitCountGroups = {Steal, Steal, Low,  Low,  Low,  Middle, Middle, Middle, Middle,
                                       High,  High,  High, High, High, Sync,   Sync,   Sync,   Sync};
// Has no Middle: priorities 5 to 9 count as Low and 10 to 12 as High, while 13 moves up from High
// to Sync.
constexpr Groups inLimitCountGroupsOnFullUI = {Steal, Steal, Low,  Low,  Low,  Low,  Low,  Low,  Low,
                                               Low,   High,  High, High, Sync, Sync, Sync, Sync, Sync};

constexpr int addExpOnUes = 10;
constexpr float addExpLimitTime = 5;
/// The experience at which levels 0, 1 and 2 rise to the next; level 3 rises no further.
constexpr std::array lifeLevelUpExps = {50, 100, 200};

}  // namespace

int GroupCaps::Get(LoadPriority priority) const {
  const Groups& groups = GameState::isInFullScreenView ? inLimitCountGroupsOnFullUI : inLimitCountGroups;
  return caps[static_cast<size_t>(groups[static_cast<size_t>(priority)])];
}

void Life::CountUse() {
  const float now = SRPTime::GetFrameTime();
  if (now - lastAddExpTime < addExpLimitTime) return;
  lastAddExpTime = now;
  lifeExp += addExpOnUes;
  // Experience is not reset at a new level, so with 10 for each counted use the levels come at the
  // 5th, 10th and 20th.
  if (lifeLevel < std::ssize(lifeLevelUpExps) && lifeExp >= lifeLevelUpExps[lifeLevel]) ++lifeLevel;
}

bool Life::IsSpent(const LifeTimes& lifeTimes, float idleSeconds) const {
  const float life = lifeTimes[lifeLevel];
  // With a life of 60 and 45 seconds idle, 0.25 is left, which is spent once the monitor's
  // threshold is 0.25 or more. Past its life the share turns negative.
  return (life - idleSeconds) / life <= WebGLMemory::GetCurKillLessHpPercent();
}

}  // namespace tavrine

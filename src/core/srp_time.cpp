#include "core/srp_time.h"

#include "core/utility/string_util.h"
#include "engine/base/format.h"

namespace tavrine {
namespace {

/// A reset of the engine's time begins afresh too, so that nothing read before it lasts into the run after it.
template <class Read>
const auto& OncePerFrame(Read read) {
  static decltype(read()) value;
  static std::pair<int, int> takenIn = {-1, -1};
  const std::pair<int, int> now = {SRPTime::GetFrameCount(), Time::GetResetCount()};
  if (std::exchange(takenIn, now) != now) value = read();
  return value;
}

}  // namespace

float SRPTime::GetFrameTime() {
  return OncePerFrame([] { return Time::GetRealtimeSinceStartup(); });
}

const DateTime& SRPTime::GetFrameDateTimeNow() {
  return OncePerFrame([] { return Clock::GetLocalTime(); });
}

const std::string& SRPTime::GetLogerTimeStr() {
  return OncePerFrame([] {
    const DateTime& now = GetFrameDateTimeNow();
    const auto text = &ConstStringPool::GetTimeIntern;
    return Format("【{0}:{1}:{2}.{3}-{4}】", text(now.hour), text(now.minute), text(now.second), text(now.millisecond),
                  frameCount_ % 999);
  });
}

}  // namespace tavrine

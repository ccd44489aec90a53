#include "core/srp_time.h"

#include "core/utility/string_util.h"
#include "engine/base/format.h"

namespace tavrine {
namespace {

template <class Read>
const auto& OncePerFrame(Read read) {
  static decltype(read()) value;
  static int takenInFrame = -1;
  if (std::exchange(takenInFrame, SRPTime::GetFrameCount()) != SRPTime::GetFrameCount()) value = read();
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

/*
 * Turns one steady reading into wall time and frame time. BeginFrame measures the step since the
 * last reading and adds it, capped and scaled, to the game time. TakeFixedStep is then called
 * until it returns false, and lets the fixed time catch up with that sum.
 */
#include "engine/base/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace tavrine {
namespace {

using Seconds = std::chrono::duration<double>;

/// Game time skips the rest of a longer frame, so a stall does not make everything jump.
constexpr float kLongestFrame = 1.f / 3;

const auto steadyStart = std::chrono::steady_clock::now();
const double unixStart = Seconds(std::chrono::system_clock::now().time_since_epoch()).count();
Callback<double()> replacement;

}  // namespace

double Clock::GetSeconds() {
  return replacement ? replacement() : Seconds(std::chrono::steady_clock::now() - steadyStart).count();
}

double Clock::GetUnixSeconds() { return unixStart + GetSeconds(); }

DateTime Clock::GetLocalTime() {
  const double now = GetUnixSeconds();
  const auto whole = static_cast<std::time_t>(now);
  std::tm t{};
  localtime_r(&whole, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int((now - whole) * 1000)};
}

void Clock::Replace(Callback<double()> seconds) { replacement = std::move(seconds); }

void Time::BeginFrame() {
  const double now = Clock::GetSeconds();
  // A replaced clock may step back; the frame then lasts zero seconds.
  unscaledDeltaTime_ = forcedDeltaTime > 0 ? forcedDeltaTime : static_cast<float>(std::max(0.0, now - lastClock_));
  // Scripts set the scale: fmax and fmin also turn a NaN into a bound.
  deltaTime_ = std::min(unscaledDeltaTime_, kLongestFrame) * std::fmin(std::fmax(timeScale, 0.f), 100.f);
  lastClock_ = now;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;
  ++frameCount_;
}

bool Time::TakeFixedStep() {
  // From zero, a frame of 0.05 with steps of 0.02 gives two steps and leaves 0.01 for the next
  // frame. The lower bound keeps a step of zero or NaN from repeating without end.
  const double next = fixedTime_ + std::fmax(fixedDeltaTime, 1e-4f);
  if (next > time_) return false;
  fixedTime_ = next;
  return true;
}

void Time::Reset() {
  ++resetCount_;
  timeScale = 1;
  time_ = unscaledTime_ = fixedTime_ = deltaTime_ = unscaledDeltaTime_ = levelLoadTime_ = 0;
  lastClock_ = Clock::GetSeconds();
}

}  // namespace tavrine

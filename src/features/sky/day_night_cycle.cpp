/*
 * Runs a local date and time of day and turns the registered sun to match. UpdateFromProfile
 * gathers frame time until the interval has passed, then advances the clock and, from the new
 * clock, recomputes the sun. For that the local time becomes UTC, CalculateSunForward fills the
 * shared SunInfo, and CalculateDayTimes reads those results to find dawn, sunrise, sunset and
 * dusk. SetSkySphereScalesAndPositions is called apart from this and uses the rotation left on the
 * sun's transform.
 */
#include "features/sky/day_night_cycle.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "features/sky/celestial_object.h"
#include "features/sky/volum_light_sys.h"

namespace tavrine {
namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr double kRad = 3.14159265358979323846 / 180, kTwoPi = 2 * 3.14159265358979323846;
/// 1 January 2000 12:00 UTC, in days since 1 January 1970.
constexpr double kJ2000Days = 10957.5, kJ2000 = 2451545, kUnixEpochJulian = 2440587.5;
// Radians: -10 and -0.8 degrees, both below the horizon.
constexpr double kDawnAltitude = -0.17453292519943295, kSunRiseAltitude = -0.013962634015954637;
/// Below this the sun's direction is no direction.
constexpr float kSmallestDirection = 1e-10f;

// Rounds down where plain division rounds towards zero: -1 / 1000 gives -1, not 0. Moments before
// 1970 thus fall in the right day, with a time of day that is not negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

CivilTime CivilTime::FromDate(int year, int month, int day, double secondsOfDay, bool isUtc) {
  using namespace std::chrono;
  // The month has to be 1 to 12. A day past the end of its month runs on, so 31 April counts as 1
  // May.
  const sys_days days{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  const int64_t midnight = static_cast<int64_t>(days.time_since_epoch().count()) * kMillisecondsPerDay;
  return CivilTime{midnight, isUtc}.AddSeconds(secondsOfDay);
}

int64_t CivilTime::GetDays() const { return FloorDiv(milliseconds, kMillisecondsPerDay); }

double CivilTime::GetSecondsOfDay() const {
  return static_cast<double>(milliseconds - GetDays() * kMillisecondsPerDay) / 1000;
}

void CivilTime::GetDate(int& year, int& month, int& day) const {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{GetDays()}}};
  year = static_cast<int>(date.year());
  month = static_cast<int>(static_cast<unsigned>(date.month()));
  day = static_cast<int>(static_cast<unsigned>(date.day()));
}

CivilTime CivilTime::ToLocal() const {
  if (!isUtc) return *this;
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(milliseconds, 1000));
  std::tm local{};
  localtime_r(&seconds, &local);
  return {milliseconds + static_cast<int64_t>(local.tm_gmtoff) * 1000, false};
}

void QVCalculateSunForward::ConvertAzimuthAtltitudeToUnitVector(double azimuth, double altitude, Vector3& vector) {
  const float cosAltitude = static_cast<float>(std::cos(altitude));
  vector = {static_cast<float>(std::sin(azimuth)) * cosAltitude, static_cast<float>(std::sin(altitude)),
            static_cast<float>(std::cos(azimuth)) * cosAltitude};
}

CivilTime QVCalculateSunForward::JulianToDateTime(double julianDate) {
  return {static_cast<int64_t>(std::llround((julianDate - kUnixEpochJulian) * kMillisecondsPerDay)), true};
}

void QVCalculateSunForward::CalculateSunForward(SunInfo& sunInfo, float rotateYDegrees) {
  const double d = static_cast<double>(sunInfo.DateTime.milliseconds) / kMillisecondsPerDay - kJ2000Days;
  const double m = kRad * (357.5291 + 0.98560028 * d);
  const double l = m + kRad * (1.9148 * std::sin(m) + 0.02 * std::sin(2 * m) + 0.0003 * std::sin(3 * m)) +
                   1.796593062783907 + 3.14159265358979323846;
  const double e = kRad * sunInfo.AxisTilt;
  const double declination = std::asin(std::sin(e) * std::sin(l));
  const double rightAscension = std::atan2(std::sin(l) * std::cos(e), std::cos(l));
  const double lw = -kRad * sunInfo.Longitude, phi = kRad * sunInfo.Latitude;
  const double h = kRad * (280.16 + 360.9856235 * d) - lw - rightAscension;
  // Zero at hour angle 0 for latitude 40 and declination 0, so the sun then stands towards +z; it
  // moves towards +x as the hour angle grows.
  const double azimuth = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(declination) * std::cos(phi));
  const double altitude =
      std::asin(std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(h));
  Vector3 up;
  ConvertAzimuthAtltitudeToUnitVector(azimuth, altitude, up);
  sunInfo.UnitVectorUp = AngleAxis(rotateYDegrees, kUp) * up;
  sunInfo.UnitVectorDown = -sunInfo.UnitVectorUp;
  sunInfo.JulianDays = d;
  sunInfo.Declination = declination;
  sunInfo.RightAscension = rightAscension;
  sunInfo.Azimuth = azimuth;
  sunInfo.Altitude = altitude;
  sunInfo.SolarMeanAnomaly = m;
  sunInfo.EclipticLongitude = l;
  sunInfo.SiderealTime = h;
  // Has to follow the assignments above, since it reads the anomaly, longitude, declination and
  // day count from sunInfo.
  CalculateDayTimes(sunInfo, lw, phi);
}

void QVCalculateSunForward::CalculateDayTimes(SunInfo& sunInfo, double lw, double phi) {
  const double m = sunInfo.SolarMeanAnomaly, l = sunInfo.EclipticLongitude, declination = sunInfo.Declination;
  // The whole day nearest to the moment, and then the sun's highest point in that day as a Julian
  // date. For longitude -111.891, lw / kTwoPi is 0.311, so the transit falls about 7.5 hours after
  // 12:00 UTC.
  const double n = std::nearbyint(sunInfo.JulianDays - 0.0009 - lw / kTwoPi);  // the default rounding: half to even
  const double transit = kJ2000 + n + 0.0009 + lw / kTwoPi + 0.0053 * std::sin(m) - 0.0069 * std::sin(2 * l);
  // Where the sun never reaches the altitude on that day there is no time for it, and the times keep their values.
  const auto setting = [&](double altitude, double& julian) {
    const double cosine =
        (std::sin(altitude) - std::sin(phi) * std::sin(declination)) / (std::cos(phi) * std::cos(declination));
    if (!(cosine >= -1 && cosine <= 1)) return false;
    julian = transit + std::acos(cosine) / kTwoPi;
    return true;
  };
  // Drops the day, so a dusk after UTC midnight can be a smaller number than the dawn before it.
  const auto timeOf = [](double julian) { return JulianToDateTime(julian).GetSecondsOfDay(); };
  double dawnSetting = 0, riseSetting = 0;
  if (!setting(kDawnAltitude, dawnSetting)) return;
  sunInfo.Dawn = timeOf(transit - (dawnSetting - transit));
  sunInfo.Dusk = timeOf(dawnSetting);
  if (!setting(kSunRiseAltitude, riseSetting)) return;
  sunInfo.SunRise = timeOf(transit - (riseSetting - transit));
  sunInfo.SunSet = timeOf(riseSetting);
}

TAVRINE_DEFINE(QVDayNightCycleProfile, "QVDayNightCycleProfile") {
  type.Field("Speed", &Self::Speed)
      .Field("NightSpeed", &Self::NightSpeed)
      .Field("UpdateInterval", &Self::UpdateInterval)
      .Field("accumulatedTime", &Self::accumulatedTime)
      .Field("TimeOfDay", &Self::TimeOfDay)
      .Field("Year", &Self::Year)
      .Field("Month", &Self::Month)
      .Field("Day", &Self::Day)
      .Field("AdjustDateWhenDayEnds", &Self::AdjustDateWhenDayEnds)
      .Field("TimeZoneOffsetSeconds", &Self::TimeZoneOffsetSeconds)
      .Field("Latitude", &Self::Latitude)
      .Field("Longitude", &Self::Longitude)
      .Field("AxisTilt", &Self::AxisTilt);
}

CivilTime QVDayNightCycleProfile::GetDateTime() const {
  // Whole milliseconds of the time of day, as a time span would keep them.
  const double seconds = std::floor(static_cast<double>(TimeOfDay) * 1000) / 1000;
  return CivilTime::FromDate(Year, Month, Day, seconds, false);
}

void QVDayNightCycleProfile::SetDateTime(const CivilTime& value) {
  const CivilTime local = value.ToLocal();
  local.GetDate(Year, Month, Day);
  TimeOfDay = static_cast<float>(local.GetSecondsOfDay());
}

void QVDayNightCycleProfile::UpdateFromProfile(bool updateTimeOfDay) {
  if (!VolumLightSys::Instance().sunObject) return Log::Info("UpdateFromProfile fail");
  accumulatedTime += Time::GetDeltaTime();
  // At 0.016 s a frame and an interval of 0.03 the second frame updates, with 0.032 s; the clock
  // advances by this whole sum, so waiting loses no time.
  if (accumulatedTime <= UpdateInterval) return;
  UpdateTimeOfDay(updateTimeOfDay);
  UpdateSun();
  accumulatedTime = 0;
}

void QVDayNightCycleProfile::UpdateTimeOfDay(bool updateTimeOfDay) {
  // Replaces the marker, so the offset is worked out once and later changes of the longitude do
  // not move it. Longitude -111.891 gives -7.46 hours, cut to -7, or -25200 s.
  if (TimeZoneOffsetSeconds == kOffsetFromLongitude) {
    TimeZoneOffsetSeconds = Saturate(std::trunc(Longitude * 24 / 360) * 3600.0);
  }
  prevDt = GetDateTime();
  // The client always plays; there is no preview in which time stands.
  if (!updateTimeOfDay) return;
  const float speed = NightMultiplier == 1 ? NightSpeed : Speed;
  if (speed != 0) TimeOfDay += speed * accumulatedTime;
  int dayShift = 0;
  // Carries a single day: 86395 + 10 becomes 5 with a shift of 1. A step has to stay shorter than
  // a day for the result to be in range.
  if (TimeOfDay < 0) {
    TimeOfDay += SecondsPerDay;
    dayShift = -1;
  } else if (TimeOfDay >= SecondsPerDay) {
    TimeOfDay -= SecondsPerDay;
    dayShift = 1;
  }
  if (AdjustDateWhenDayEnds && dayShift != 0) {
    // Counting in days lets the shift cross month and year ends: 31 December 2000 goes to 1
    // January 2001.
    CivilTime::FromDate(Year, Month, Day, 0, false)
        .AddSeconds(dayShift * double{SecondsPerDay})
        .GetDate(Year, Month, Day);
  }
  TimeOfDayTimespan = TimeOfDay;
}

void QVDayNightCycleProfile::UpdateSun() {
  const Ref<QVSunObject>& sun = VolumLightSys::Instance().sunObject;
  if (!sun) return Log::Info("UpdateSuns erro");
  // Local noon at an offset of -21600 is 43200 + 21600 = 64800 s, or 18:00 UTC; a sum past 86400
  // runs into the next date.
  SunData.DateTime = CivilTime::FromDate(Year, Month, Day, double{TimeOfDay} - TimeZoneOffsetSeconds, true);
  SunData.Latitude = Latitude;
  SunData.Longitude = Longitude;
  SunData.AxisTilt = AxisTilt;
  QVCalculateSunForward::CalculateSunForward(SunData, sun->RotateYDegrees);
  if (SqrLength(SunData.UnitVectorDown) < kSmallestDirection) return;
  sun->GetTransform()->SetRotation(LookRotation(SunData.UnitVectorDown));
}

void QVDayNightCycleProfile::SetSkySphereScalesAndPositions(const Camera& camera, const Vector3& sunOffsetControl) {
  const float far = camera.farClip * 0.72f;
  // With a far clip of 1000, far is 720, the scale 360 and the distance 288, so a sphere of radius
  // 1 reaches 288 + 360 = 648 at its farthest, inside the clip.
  const float scale = far * 0.5f, distance = far * 0.9f - scale;
  const Ref<QVSunObject>& sun = VolumLightSys::Instance().sunObject;
  if (!sun) return;
  const Ref<Transform>& transform = sun->GetTransform();
  // Forward is the way the light travels, so going against it puts the sphere on the sun's side.
  transform->SetPosition(camera.GetTransform()->GetPosition() - distance * transform->GetForward() - sunOffsetControl);
  transform->SetLocalScale(Vector3(scale));
}

}  // namespace tavrine

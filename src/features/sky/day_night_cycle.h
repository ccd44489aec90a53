#pragma once

#include <cstdint>

#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace tavrine {

class Camera;

/// A calendar date and time to the millisecond, on the UTC or the local clock.
struct CivilTime {
  static CivilTime FromDate(int year, int month, int day, double secondsOfDay, bool isUtc);
  /// Days since 1 January 1970 and the milliseconds into that day.
  int64_t GetDays() const;
  double GetSecondsOfDay() const;
  void GetDate(int& year, int& month, int& day) const;
  /// Held at the limits of the count, since content and scripts may give any number.
  CivilTime AddSeconds(double seconds) const {
    return {Saturate<int64_t>(static_cast<double>(milliseconds) + std::trunc(seconds * 1000)), isUtc};
  }
  /// The same moment on the local clock of this device.
  CivilTime ToLocal() const;

  /// Since 1 January 1970 00:00 on its own clock.
  int64_t milliseconds = 0;
  bool isUtc = true;
};

/// The sun as seen from one place at one moment.
struct SunInfo {
  CivilTime DateTime;
  double Latitude = 0, Longitude = 0, AxisTilt = 0;
  /// Towards the sun, and its negation: the direction the sunlight travels.
  Vector3 UnitVectorUp{0}, UnitVectorDown{0};
  /// Times of the UTC day, in seconds.
  double Dawn = 0, SunRise = 0, SunSet = 0, Dusk = 0;
  /// Since 1 January 2000 12:00 UTC.
  double JulianDays = 0;
  // Radians.
  double Declination = 0, RightAscension = 0, Azimuth = 0, Altitude = 0, SolarMeanAnomaly = 0, EclipticLongitude = 0;
  /// The local hour angle.
  double SiderealTime = 0;
};

/// Low-precision solar position from the date, time and place.
class QVCalculateSunForward {
 public:
  static void CalculateSunForward(SunInfo& sunInfo, float rotateYDegrees);
  /// Azimuth from +z towards +x, altitude above the horizontal plane.
  static void ConvertAzimuthAtltitudeToUnitVector(double azimuth, double altitude, Vector3& vector);
  static CivilTime JulianToDateTime(double julianDate);

 private:
  static void CalculateDayTimes(SunInfo& sunInfo, double lw, double phi);
};

/// A day that runs: the date, the time of day and the place, from which the registered sun is turned.
class QVDayNightCycleProfile : public SettingsAsset {
  TAVRINE_OBJECT(QVDayNightCycleProfile, SettingsAsset)

 public:
  static constexpr float SecondsPerDay = 86400;
  /// Asks for an offset from the longitude.
  static constexpr int kOffsetFromLongitude = -1111;

  /// Advances the time and turns the sun, at most once per UpdateInterval.
  void UpdateFromProfile(bool updateTimeOfDay);
  /// Puts the registered sun on the sky behind everything that the camera draws, and sizes it to match.
  static void SetSkySphereScalesAndPositions(const Camera& camera, const Vector3& sunOffsetControl);

  /// On the local clock.
  CivilTime GetDateTime() const;
  void SetDateTime(const CivilTime& value);
  double GetTimeOfDayTimeSpan() const { return TimeOfDay; }
  void SetTimeOfDayTimeSpan(double seconds) { TimeOfDay = static_cast<float>(seconds); }
  double GetTimeOfDayTimespan() const { return TimeOfDayTimespan; }
  float GetNightMultiplier() const { return NightMultiplier; }

  float Speed = 10, NightSpeed = 10;
  float UpdateInterval = 0.03f;
  /// Starts past the interval, so that the first call updates.
  float accumulatedTime = 10;
  /// Seconds since local midnight, kept within a day.
  float TimeOfDay = 43200;
  int Year = 2000, Month = 9, Day = 21;
  bool AdjustDateWhenDayEnds = true;
  int TimeZoneOffsetSeconds = -21600;
  double Latitude = 40.7608, Longitude = -111.891;
  float AxisTilt = 23.439f;
  SunInfo SunData;
  CivilTime prevDt;
  double TimeOfDayTimespan = 0;
  /// 1 selects NightSpeed. Nothing here sets it.
  float NightMultiplier = 0;

 private:
  void UpdateTimeOfDay(bool updateTimeOfDay);
  void UpdateSun();
};

}  // namespace tavrine

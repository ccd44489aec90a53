/*
 * Checks the sun's direction against an independent formula, then the clock and calendar that move
 * it. Some tests fill a SunInfo and call CalculateSunForward directly; others set up a profile and
 * call UpdateFromProfile, or hand the profile to a sun object and let frames run it. The fixture
 * registers its sun in the shared VolumLightSys, without which UpdateFromProfile fails, and clears
 * it afterwards. A profile updates only when enough accumulated time has gathered, so several
 * tests fill that in first.
 */
#include <cmath>

#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "features/sky/celestial_object.h"
#include "features/sky/day_night_cycle.h"
#include "features/sky/volum_light_sys.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::Contains, testing::HasSubstr;

constexpr double kPi = 3.14159265358979323846, kDeg = kPi / 180;

/// The direction towards the sun from the fractional-year series of the NOAA solar calculator, in the same axes as
/// the cycle: y up, z towards the south, x towards the west.
Vector3 ReferenceSunDirection(int dayOfYear, double utcHours, double latitude, double longitude) {
  // The angle of the year in radians, zero at noon on 1 January. Noon on day 266 gives 2 * pi *
  // 265 / 365, about 4.56.
  const double g = 2 * kPi / 365 * (dayOfYear - 1 + (utcHours - 12) / 24);
  const double equationOfTime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                          0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                             0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  // Minutes of true solar time: each degree of longitude is worth four minutes, east positive. At
  // 18h and -111.891 degrees that is 1080 - 447.6 = 632.4 before the equation of time, so an hour
  // angle near -22 degrees, still before noon.
  const double solarMinutes = utcHours * 60 + equationOfTime + 4 * longitude;
  const double hourAngle = (solarMinutes / 4 - 180) * kDeg, phi = latitude * kDeg;
  // The hour angle is negative in the morning, and the minus sign puts the morning sun in the
  // east.
  const double east = -std::cos(declination) * std::sin(hourAngle);
  const double north =
      std::sin(declination) * std::cos(phi) - std::cos(declination) * std::cos(hourAngle) * std::sin(phi);
  const double up = std::sin(declination) * std::sin(phi) + std::cos(declination) * std::cos(hourAngle) * std::cos(phi);
  // The axes point west and south, so both horizontal parts change sign.
  return {static_cast<float>(-east), static_cast<float>(up), static_cast<float>(-north)};
}

// Counts from 1, and the calendar takes care of leap years: 22 September 2000 gives 266.
int DayOfYear(int year, int month, int day) {
  return static_cast<int>(CivilTime::FromDate(year, month, day, 0, true).GetDays() -
                          CivilTime::FromDate(year, 1, 1, 0, true).GetDays()) +
         1;
}

class DayNightTest : public EngineTest {
 protected:
  DayNightTest() {
    profile = New<QVDayNightCycleProfile>();
    sunObject = SceneObject::Create("Sun");
    sunObject->AddComponent<MeshFilter>();
    sunObject->AddComponent<Light>()->kind = Light::Kind::Directional;
    sun = sunObject->AddComponent<QVSunObject>();
    // The profile finds the sun through this registration, not through the sun's own
    // dayNightProfile, which stays unset here.
    VolumLightSys::Instance().sunObject = sun;
  }
  // The registry outlives the fixture, so the sun must not stay in it for the next test.
  ~DayNightTest() override { VolumLightSys::Reset(); }

  Ref<QVDayNightCycleProfile> profile;
  Ref<SceneObject> sunObject;
  Ref<QVSunObject> sun;
};

struct Place {
  int year, month, day;
  double utcHours, latitude, longitude;
};

TEST_F(DayNightTest, TheSunStandsWhereAnIndependentReferencePutsIt) {
  // Covers both hemispheres, east and west longitudes, and a polar day at 78.22 degrees seen near
  // solar noon and near midnight, when the sun is low but still up.
  const Place kPlaces[] = {{2000, 9, 22, 12, 0, 0},          {2000, 9, 21, 18, 40.7608, -111.891},
                           {2024, 3, 20, 9.5, 51.5, -0.12},  {2023, 12, 21, 3, -33.87, 151.2},
                           {2026, 6, 21, 11, 78.22, 15.65},  {2026, 6, 21, 23, 78.22, 15.65},
                           {2025, 1, 15, 14.25, 64.1, -21.9}};
  for (const Place& place : kPlaces) {
    SunInfo info;
    info.DateTime = CivilTime::FromDate(place.year, place.month, place.day, place.utcHours * 3600, true);
    info.Latitude = place.latitude;
    info.Longitude = place.longitude;
    info.AxisTilt = 23.439;
    QVCalculateSunForward::CalculateSunForward(info, 0);
    const Vector3 reference = ReferenceSunDirection(DayOfYear(place.year, place.month, place.day), place.utcHours,
                                                    place.latitude, place.longitude);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, so
    // it is clamped first.
    const float degrees = std::acos(std::clamp(glm::dot(info.UnitVectorUp, Normalized(reference)), -1.0f, 1.0f)) /
                          static_cast<float>(kDeg);
    EXPECT_LT(degrees, 0.5f) << place.year << "-" << place.month << "-" << place.day << " " << place.utcHours << "h at "
                             << place.latitude << ", " << place.longitude;
    EXPECT_EQ(info.UnitVectorDown, -info.UnitVectorUp);
  }
}

TEST_F(DayNightTest, AtTheEquinoxNoonTheSunIsNearlyOverhead) {
  SunInfo info;
  info.DateTime = CivilTime::FromDate(2000, 9, 22, 12 * 3600, true);
  info.AxisTilt = 23.439;
  QVCalculateSunForward::CalculateSunForward(info, 0);
  // The sun runs some minutes ahead of the clock in late September, and four minutes turn it by
  // one degree, so at 12:00 it is already about 1.6 degrees past its highest point.
  EXPECT_NEAR(info.Altitude / kDeg, 88.4, 0.1);
  EXPECT_NEAR(info.Declination / kDeg, 0.09, 0.03);
  EXPECT_LT(info.UnitVectorDown.y, -0.999f);
  // Dawn before sunrise before sunset before dusk, around noon at longitude 0.
  EXPECT_LT(info.Dawn, info.SunRise);
  // Times of day are in seconds: 21600 for six o'clock, give or take ten minutes.
  EXPECT_NEAR(info.SunRise, 6 * 3600, 600);
  EXPECT_NEAR(info.SunSet, 18 * 3600, 600);
  EXPECT_LT(info.SunSet, info.Dusk);
  // A turn about the up axis turns the direction with it.
  SunInfo turned = info;
  QVCalculateSunForward::CalculateSunForward(turned, 90);
  EXPECT_TRUE(Approximately(turned.UnitVectorUp, AngleAxis(90, kUp) * info.UnitVectorUp));
}

TEST_F(DayNightTest, APolarDayKeepsTheEarlierTimesAndStillMovesTheSun) {
  SunInfo info;
  info.DateTime = CivilTime::FromDate(2026, 6, 21, 6 * 3600, true);
  info.Latitude = 78.22;
  info.AxisTilt = 23.439;
  // Markers that no calculation would produce. On a polar day the sun crosses no horizon, so there
  // is no time to write and these must survive.
  info.Dawn = 1, info.SunRise = 2, info.SunSet = 3, info.Dusk = 4;
  QVCalculateSunForward::CalculateSunForward(info, 0);
  EXPECT_EQ(info.Dawn, 1);
  EXPECT_EQ(info.SunRise, 2);
  EXPECT_EQ(info.SunSet, 3);
  EXPECT_EQ(info.Dusk, 4);
  // At six o'clock on longitude 0 the sun is at about 23 degrees here: the sine of the height is
  // near sin(23.4) * sin(78.2) = 0.39.
  EXPECT_GT(info.Altitude, 0);
  EXPECT_NEAR(glm::length(info.UnitVectorUp), 1, 1e-5f);
}

TEST_F(DayNightTest, TheEndOfTheDayMovesTheDateWhenAsked) {
  for (const bool adjust : {true, false}) {
    profile->Year = 2000, profile->Month = 12, profile->Day = 31;
    // With no speed, the wrap at 86400 seconds alone changes the time, and 86400.5 must become
    // exactly 0.5.
    profile->Speed = 0;
    profile->TimeOfDay = 86400.5f;
    // More than the update interval, so that the very next call does its work.
    profile->accumulatedTime = 1;
    profile->AdjustDateWhenDayEnds = adjust;
    profile->UpdateFromProfile(true);
    EXPECT_FLOAT_EQ(profile->TimeOfDay, 0.5f);
    EXPECT_EQ(profile->GetTimeOfDayTimespan(), 0.5);
    // Packs the date into one number, year first, so that a single comparison covers all three
    // fields.
    EXPECT_EQ(profile->Year * 10000 + profile->Month * 100 + profile->Day, adjust ? 20010101 : 20001231);
  }
}

TEST_F(DayNightTest, UpdatesComeOncePerIntervalAndAdvanceByTheGatheredTime) {
  // Starts the interval from nothing, so the first frame's 1/60 s falls short of 0.03 s and the
  // second frame's 2/60 s passes it.
  profile->accumulatedTime = 0;
  profile->TimeOfDay = 1000;
  std::vector<float> times;
  for (int frame = 0; frame < 6; ++frame) {
    RunFrames(1);
    profile->UpdateFromProfile(true);
    times.push_back(profile->TimeOfDay);
  }
  // At 60 frames a second every second frame passes 0.03 s, and the time moves by ten times both frames' time.
  const float step = 10 * 2 * static_cast<float>(kFrameSeconds);
  EXPECT_THAT(times, testing::Pointwise(testing::FloatNear(1e-3f),
                                        std::vector<float>{1000, 1000 + step, 1000 + step, 1000 + 2 * step,
                                                           1000 + 2 * step, 1000 + 3 * step}));
}

TEST_F(DayNightTest, AnOffsetCanComeFromTheLongitude) {
  // Fifteen degrees make an hour, and the fraction is cut towards zero: -111.891 / 15 = -7.46
  // gives -7 hours, 7.5 / 15 = 0.5 gives 0, and 100 / 15 = 6.67 gives 6 hours.
  const std::pair<double, int> kCases[] = {{-111.891, -25200}, {7.5, 0}, {100, 21600}};
  for (const auto& [longitude, offset] : kCases) {
    // The update replaces this marker with the computed offset, so each case has to set it again.
    profile->TimeZoneOffsetSeconds = QVDayNightCycleProfile::kOffsetFromLongitude;
    profile->Longitude = longitude;
    profile->accumulatedTime = 1;
    profile->UpdateFromProfile(false);
    EXPECT_EQ(profile->TimeZoneOffsetSeconds, offset) << longitude;
  }
}

TEST_F(DayNightTest, WithoutARegisteredSunNothingMoves) {
  VolumLightSys::Reset();
  profile->UpdateFromProfile(true);
  // The failed update still adds the frame's time to the initial 10 but does not spend it.
  EXPECT_EQ(profile->accumulatedTime, 10 + Time::GetDeltaTime());
  EXPECT_THAT(TakeLog(), Contains(HasSubstr("UpdateFromProfile fail")));
}

TEST_F(DayNightTest, TheSunFollowsItsHourAndSitsOnTheSkyOfTheMainCamera) {
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->GetSceneObject()->SetTag("MainCamera");
  camera->GetTransform()->SetPosition({10, 2, -4});
  camera->farClip = 500;
  profile->TimeZoneOffsetSeconds = 0;
  profile->Latitude = profile->Longitude = 0;
  profile->Year = 2000, profile->Month = 9, profile->Day = 22;
  sun->dayNightProfile = profile;
  sun->hour = 12;
  RunFrames(1);
  const Ref<Transform>& transform = sunObject->GetTransform();
  EXPECT_EQ(sunObject->GetComponent<MeshFilter>()->GetMesh()->GetName(), "SunSphere");
  EXPECT_EQ(sun->light, sunObject->GetComponent<Light>());
  // Forward is the way the light travels, so an overhead sun points straight down, and the sun's
  // place in the sky is found by going backwards from the camera.
  EXPECT_LT(transform->GetForward().y, -0.999f);
  EXPECT_NEAR(sun->GetGradientLookup(), 1, 1e-3f);
  EXPECT_TRUE(Approximately(transform->GetPosition(),
                            camera->GetTransform()->GetPosition() - 144.0f * transform->GetForward()));
  EXPECT_TRUE(Approximately(transform->GetLocalScale(), Vector3(180)));
  // At six in the evening it is at the western horizon, and the lookup says so.
  sun->hour = 18;
  // One frame adds only 1/60 s, less than the update interval, so the new hour needs more than one
  // frame to show.
  RunFrames(3);
  EXPECT_NEAR(transform->GetForward().y, 0, 0.05f);
  EXPECT_NEAR(sun->GetGradientLookup(), 0.5f, 0.03f);
  EXPECT_NEAR(sun->GetTimeOfDay(), 18 * 3600, 1);
}

// Forward keeps its initial direction and the time stays 0, as nothing drives the sun.
TEST_F(DayNightTest, ASunWithoutAProfileOnlyGetsItsMeshAndLight) {
  RunFrames(2);
  EXPECT_TRUE(sunObject->GetComponent<MeshFilter>()->GetMesh());
  EXPECT_EQ(sunObject->GetTransform()->GetForward(), kForward);
  EXPECT_EQ(sun->GetTimeOfDay(), 0);
}

TEST_F(DayNightTest, GradientColoursAreWeighedByTheirAlpha) {
  const Gradient gradient = Gradient::Constant({1, 0.5f, 0, 0.5f});
  // The colour parts are multiplied by the alpha of 0.5 while the alpha itself stays. The gradient
  // is constant, so the position 0.3 does not matter.
  EXPECT_EQ(QVCelestialObject::EvaluateGradient(&gradient, 0.3f), Color(0.5f, 0.25f, 0, 0.5f));
  EXPECT_EQ(sun->GetGradientColor(nullptr), kWhite);
}

}  // namespace
}  // namespace tavrine

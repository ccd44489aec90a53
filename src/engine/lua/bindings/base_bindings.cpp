/*
 * Gives Lua scripts the application, screen, device, clock and log services, along with the
 * vector, rotation, colour and bounds maths. One lambda opens the `Engine` module and passes it to
 * two helpers, which fill it with nested modules and classes. Services and free functions go into
 * modules and are called without an object, while Bounds and Ray are classes that scripts create
 * through `New`.
 */
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

void BindApplication(LuaModule& engine) {
  // The data path is converted from a filesystem path to a string on each read. `Quit` may be
  // called without an argument, in which case 0 is passed.
  engine.Module("Application")
      .ReadOnly("version", &Application::version)
      .ReadOnly("isDebugBuild", &Application::isDebugBuild)
      .ReadOnly("persistentDataPath", [] { return Application::persistentDataPath.string(); })
      .Variable("runInBackground", &Application::runInBackground)
      .Variable("targetFrameRate", &Application::targetFrameRate)
      .Function("Quit", WithDefaults(&Application::Quit, 0));
  engine.Module("Screen")
      .ReadOnly("width", &Screen::width)
      .ReadOnly("height", &Screen::height)
      .ReadOnly("dpi", &Screen::dpi);
  engine.Module("Device")
      .ReadOnly("model", &Device::GetModel)
      .ReadOnly("operatingSystem", &Device::GetOperatingSystem)
      .ReadOnly("processorType", &Device::GetProcessorType)
      .ReadOnly("processorCount", &Device::GetProcessorCount)
      .ReadOnly("memoryMegabytes", &Device::GetMemoryMegabytes);
  // `timeScale` is the one clock value a script can assign; the others are read-only.
  engine.Module("Time")
      .Variable("timeScale", Fast(&Time::timeScale))
      .ReadOnly("fixedDeltaTime", Fast(&Time::fixedDeltaTime))
      .ReadOnly("frameCount", Fast(&Time::GetFrameCount))
      .ReadOnly("deltaTime", Fast(&Time::GetDeltaTime))
      .ReadOnly("unscaledDeltaTime", Fast(&Time::GetUnscaledDeltaTime))
      .ReadOnly("time", Fast(&Time::GetTime))
      .ReadOnly("timeSinceLevelLoad", Fast(&Time::GetTimeSinceLevelLoad))
      .ReadOnly("unscaledTime", Fast(&Time::GetUnscaledTime))
      .ReadOnly("realtimeSinceStartup", Fast(&Time::GetRealtimeSinceStartup));
  engine.Module("Log").Function("Info", &Log::Info).Function("Warning", &Log::Warning).Function("Error", &Log::Error);
}

void BindMaths(LuaModule& engine) {
  engine.Module("Vector2").ReadOnly("zero", [] { return Vector2(0); }).ReadOnly("one", [] { return Vector2(1); });
  // The lambdas around Angle and MoveTowards fix the parameter types. The name Angle serves
  // quaternions as well, so the types in the lambda select which one is called.
  engine.Module("Vector3")
      .ReadOnly("zero", [] { return Vector3(0); })
      .ReadOnly("one", [] { return Vector3(1); })
      .ReadOnly("right", &kRight)
      .ReadOnly("up", &kUp)
      .ReadOnly("forward", &kForward)
      .Function("Angle", [](Vector3 a, Vector3 b) { return Angle(a, b); })
      .Function("MoveTowards", [](Vector3 from, Vector3 to, float step) { return MoveTowards(from, to, step); });
  // `Euler` takes either one vector or three numbers, and the second form packs the numbers into a
  // vector for the same function. `Inverse` returns the conjugate, which equals the inverse only
  // for a quaternion of unit length.
  engine.Module("Quaternion")
      .ReadOnly("identity", [] { return Quaternion(); })
      .Function("Euler", &FromEuler,
                [](float x, float y, float z) {
                  return FromEuler({x, y, z});
                })
      .Function("ToEuler", &ToEuler)
      .Function("AngleAxis", &AngleAxis)
      .Function("LookRotation", WithDefaults(&LookRotation, kUp))
      .Function("FromToRotation", &FromToRotation)
      .Function("Slerp", &Slerp)
      .Function("Inverse", [](Quaternion rotation) { return glm::conjugate(rotation); })
      .Function("Angle", [](Quaternion a, Quaternion b) { return Angle(a, b); });
  engine.Module("Color")
      .ReadOnly("white", &kWhite)
      .ReadOnly("black", &kBlack)
      .ReadOnly("clear", &kClear)
      .Function("Parse", &Color::Parse);
  // Rect is a module here, not a class, so the rectangle is passed as the first argument.
  engine.Module("Rect").Function("Contains", [](Rect rect, Vector2 point) { return rect.Contains(point); });
  engine.Class<Bounds>("Bounds")
      .Function("New",
                [](Vector3 center, Vector3 size) {
                  // Scripts give the full size but the struct stores half of it: a size of (2, 4,
                  // 6) becomes extents of (1, 2, 3).
                  return Bounds{center, size / 2.f};
                })
      .Variable("center", &Bounds::center)
      .Variable("extents", &Bounds::extents)
      .ReadOnly("min", &Bounds::GetMin)
      .ReadOnly("max", &Bounds::GetMax)
      .ReadOnly("size", &Bounds::GetSize)
      .Function("Contains", &Bounds::Contains);
  engine.Class<Ray>("Ray")
      .Function("New",
                [](Vector3 origin, Vector3 direction) {
                  // The direction is stored at unit length, so (0, 0, 5) reads back as (0, 0, 1)
                  // and the length passed in is lost.
                  return Ray{origin, Normalized(direction)};
                })
      .ReadOnly("origin", &Ray::origin)
      .ReadOnly("direction", &Ray::direction)
      .Function("GetPoint", &Ray::GetPoint);
}

const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindApplication(engine);
  BindMaths(engine);
});

}  // namespace
}  // namespace tavrine

#include "engine/lua/lua_state.h"
#include "engine/tween/tween.h"

namespace tavrine {
namespace {

template <class T>
Tween::Handle To(T from, T to, float duration, Callback<void(T)> set) {
  return Tween::To(from, to, duration, std::move(set));
}

const EngineBinding binding([](LuaModule& lua) {
  const LuaModule engine = lua.Module("Engine");
  engine.Enum<Ease>("Ease");
  engine.Class<Tween>("Tween")
      .Function("To", &To<float>, &To<Vector2>, &To<Vector3>, &To<Color>)
      .Function("KillAll", &Tween::KillAll)
      .Function("SetEase", &Tween::SetEase)
      .Function("SetDelay", &Tween::SetDelay)
      .Function("SetLoops", WithDefaults(&Tween::SetLoops, Tween::LoopType::Restart))
      .Function("SetUnscaled", WithDefaults(&Tween::SetUnscaled, true))
      .Function("SetTarget", &Tween::SetTarget)
      .Function("OnUpdate", &Tween::OnUpdate)
      .Function("OnComplete", &Tween::OnComplete)
      .Function("Kill", &Tween::Kill)
      .Function("Complete", &Tween::Complete)
      .ReadOnly("isActive", &Tween::IsActive)
      .Enum<Tween::LoopType>("LoopType");
});

}  // namespace
}  // namespace tavrine

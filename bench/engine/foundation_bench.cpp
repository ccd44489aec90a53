#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "support/allocations.h"
#include "support/cpu_time.h"

namespace tavrine {
namespace {

class Counter : public Behaviour {
  TAVRINE_OBJECT(Counter, Behaviour)
 public:
  void Add(float amount) { total += amount; }

  float total = 0;
  Ref<Transform> target;
};

TAVRINE_DEFINE(Counter, "Bench.Counter") { type.Field("total", &Counter::total).Field("target", &Counter::target); }

float& CheckPlain(lua_State* thread, const char* type) {
  return *static_cast<float*>(luaL_checkudata(thread, 1, type));
}

/// The floors, as one would write them by hand: "plain" has a table of methods, and "fields" a function for its field.
void AddHandWritten(lua_State* thread) {
  const auto finish = [&](const char* name) {
    lua_setfield(thread, -2, "__index");
    *static_cast<float*>(lua_newuserdata(thread, sizeof(float))) = 0;
    lua_insert(thread, -2);
    lua_setmetatable(thread, -2);
    lua_setglobal(thread, name);
  };
  luaL_newmetatable(thread, "plain");
  lua_newtable(thread);
  lua_pushcfunction(thread, [](lua_State* thread) {
    CheckPlain(thread, "plain") += static_cast<float>(luaL_checknumber(thread, 2));
    return 0;
  });
  lua_setfield(thread, -2, "Add");
  finish("plain");

  luaL_newmetatable(thread, "fields");
  lua_pushcfunction(thread, [](lua_State* thread) {
    const float total = CheckPlain(thread, "fields");
    std::strcmp(luaL_checkstring(thread, 2), "total") == 0 ? lua_pushnumber(thread, total) : lua_pushnil(thread);
    return 1;
  });
  finish("fields");
}

/// Each loop's time per round and their ratio, both timed in the same run.
void CompareLoops(benchmark::State& state, const LuaFunction& measured, const LuaFunction& floor, int rounds) {
  const FloorComparison compared = CompareWithFloor(
      state, [&] { measured.Call(); }, [&] { floor.Call(); });
  state.counters["ns"] = compared.seconds * 1e9 / rounds / static_cast<double>(state.iterations());
  state.counters["floor_ns"] = compared.floorSeconds * 1e9 / rounds / static_cast<double>(state.iterations());
  state.counters["ratio"] = compared.seconds / compared.floorSeconds;
}

LuaFunction CompileLoop(LuaState& lua, std::string_view object, int rounds, std::string_view statement) {
  return lua.DoString<LuaFunction>(
      Format("return function() local o, x = {0} for i = 1, {1} do {2} end end", object, rounds, statement));
}

/// A bound member, through the C API or through the fast path, against the hand-written C function.
void CompareInLua(benchmark::State& state, const char* statement, const char* floorObject, bool isFast) {
  constexpr int kRounds = 100000;
  LuaState lua;
  if (isFast) {
    lua.Class<Counter>("Counter").Function("Add", Fast(&Counter::Add)).Variable("total", Fast(&Counter::total));
  } else {
    lua.Class<Counter>("Counter").Function("Add", &Counter::Add).Variable("total", &Counter::total);
  }
  lua.SetGlobal("bound", SceneObject::Create("Counter")->AddComponent<Counter>());
  AddHandWritten(lua.GetThread());
  CompareLoops(state, CompileLoop(lua, "bound", kRounds, statement), CompileLoop(lua, floorObject, kRounds, statement),
               kRounds);
  FrameLoop::Shutdown();
}
BENCHMARK_CAPTURE(CompareInLua, MethodCall, "o:Add(1)", "plain", false);
BENCHMARK_CAPTURE(CompareInLua, FieldRead, "x = o.total", "fields", false);
BENCHMARK_CAPTURE(CompareInLua, FastMethodCall, "o:Add(1)", "plain", true);
BENCHMARK_CAPTURE(CompareInLua, FastFieldRead, "x = o.total", "fields", true);

/// A script moving a transform, against the same loop over a plain table that holds a vector.
void TransformLoop(benchmark::State& state) {
  constexpr int kRounds = 10000;
  LuaState lua;
  lua.BindEngine();
  lua.SetGlobal("moved", SceneObject::Create("Moved")->GetTransform());
  const char* statement = "local p = o.localPosition p.x = p.x + 1 o.localPosition = p";
  CompareLoops(state, CompileLoop(lua, "moved", kRounds, statement),
               CompileLoop(lua, "{localPosition = Engine.Vector3.New()}", kRounds, statement), kRounds);
  FrameLoop::Shutdown();
}
BENCHMARK(TransformLoop);

/// Twenty objects in four chains, each with a behaviour that refers into the tree.
void InstantiateTemplate(benchmark::State& state) {
  constexpr int kBatch = 64;
  const auto root = SceneObject::CreateTemplate("Root");
  Ref<SceneObject> last = root;
  for (int i = 1; i < 20; ++i) {
    last = SceneObject::Create("Part", (i % 5 == 1 ? root : last)->GetTransform());
    last->AddComponent<Counter>()->target = root->GetTransform();
  }
  std::vector<Ref<SceneObject>> instances(kBatch);
  while (state.KeepRunningBatch(kBatch)) {
    for (auto& instance : instances) instance = Instantiate(root);
    state.PauseTiming();
    for (const auto& instance : instances) DestroyImmediate(instance);
    FinishDestruction();
    state.ResumeTiming();
  }
  FrameLoop::Shutdown();
}
BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void IdleFrame(benchmark::State& state) {
  for (int i = 0; i < state.range(0); ++i) SceneObject::Create("Idle")->AddComponent<Counter>();
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  for (auto _ : state) allocations += AllocationsOf(FrameLoop::RunFrame);
  state.counters["allocations"] = static_cast<double>(allocations);
  FrameLoop::Shutdown();
}
BENCHMARK(IdleFrame)->Arg(0)->Arg(10000);

}  // namespace
}  // namespace tavrine

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"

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

/// The fast path's floors: what a script gets from calling C functions through the FFI itself, with no engine between.
/// "ffiplain" has the method and "ffifields" the field, each one FFI call of a C function that does the member's work.
extern "C" void PlainAdd(float* total, double amount) { *total += static_cast<float>(amount); }
extern "C" double PlainTotal(const float* total) { return *total; }

void AddForeignCalls(LuaState& lua, float& cell) {
  const auto address = [](const void* pointer) { return static_cast<double>(reinterpret_cast<uintptr_t>(pointer)); };
  lua.SetGlobal("ADD", address(reinterpret_cast<const void*>(&PlainAdd)));
  lua.SetGlobal("TOTAL", address(reinterpret_cast<const void*>(&PlainTotal)));
  lua.SetGlobal("CELL", address(&cell));
  lua.DoString(R"lua(
    local ffi = require("ffi")
    local add = ffi.cast("void (*)(float*, double)", ffi.cast("uintptr_t", ADD))
    local total = ffi.cast("double (*)(const float*)", ffi.cast("uintptr_t", TOTAL))
    local cell = ffi.cast("float*", ffi.cast("uintptr_t", CELL))
    ffiplain = setmetatable({}, {__index = {Add = function(_, amount) add(cell, amount) end}})
    ffifields = setmetatable({}, {__index = function(_, key) if key == "total" then return total(cell) end end}))lua");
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

/// A bound member, through the C API or through the fast path, against a floor: for the C API the hand-written C
/// function, for the fast path an FFI call of a C function that does the same work. With "bound" as the floor, the
/// fast path's member that answers an object against the one that answers a number.
void CompareInLua(benchmark::State& state, const char* statement, const char* floorObject, bool isFast,
                  const char* floorStatement) {
  constexpr int kRounds = 100000;
  LuaState lua;
  if (isFast) {
    lua.Class<Counter>("Counter")
        .Function("Add", Fast(&Counter::Add))
        .Variable("total", Fast(&Counter::total))
        .Variable("target", Fast(&Counter::target));
  } else {
    lua.Class<Counter>("Counter").Function("Add", &Counter::Add).Variable("total", &Counter::total);
  }
  const Ref<Counter> counter = SceneObject::Create("Counter")->AddComponent<Counter>();
  counter->target = SceneObject::Create("Target")->GetTransform();
  lua.SetGlobal("bound", counter);
  AddHandWritten(lua.GetThread());
  float cell = 0;
  AddForeignCalls(lua, cell);
  CompareLoops(state, CompileLoop(lua, "bound", kRounds, statement),
               CompileLoop(lua, floorObject, kRounds, floorStatement ? floorStatement : statement), kRounds);
  FrameLoop::Shutdown();
}
BENCHMARK_CAPTURE(CompareInLua, MethodCall, "o:Add(1)", "plain", false, nullptr);
BENCHMARK_CAPTURE(CompareInLua, FieldRead, "x = o.total", "fields", false, nullptr);
BENCHMARK_CAPTURE(CompareInLua, FastMethodCall, "o:Add(1)", "ffiplain", true, nullptr);
BENCHMARK_CAPTURE(CompareInLua, FastFieldRead, "x = o.total", "ffifields", true, nullptr);
BENCHMARK_CAPTURE(CompareInLua, FastObjectAgainstNumber, "x = o.target", "bound", true, "x = o.total");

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

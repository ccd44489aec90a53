/*
 * Checks what a LuaCatalog writes about two small sets of Lua bindings declared here. Catalog
 * makes a fresh catalog and a fresh Lua state, runs the given binding functions on the state,
 * requires one lazily bound module and returns the text. The catalog is created before the state
 * and is never handed the state or the bindings. The tests look for single lines in that text,
 * compare it between two binding orders, and bind one class under two paths.
 */
#include <gmock/gmock.h>

#include "engine/lua/lua_catalog.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

// The gap after Left makes the expected values 0 and 3 differ from the positions 0 and 1.
enum class Hinge { Left, Right = 3 };

class Gate : public Behaviour {
  TAVRINE_OBJECT(Gate, Behaviour)
 public:
  bool Open(float angle, std::optional<Hinge> hinge) { return angle > 0 && hinge != Hinge::Right; }
  std::pair<int, std::string> Describe() const { return {1, "gate"}; }
  // The size goes out through a non-const reference, so the catalog must show it as a result and
  // not as an argument: `() → Vector3`.
  void Measure(Vector3& size) const { size = Vector3(1); }

  float width = 1;
  Callback<void(Ref<Gate>, int)> swung;
};

TAVRINE_DEFINE(Gate, "Test.Gate") {}

struct Latch {
  int strength = 0;
};

struct Padlock : Latch {
  std::string code;
};

/// Only a callback type's signature names it, as the client's factory of callback types does.
class Key;

void BindGate(LuaModule& lua) {
  LuaModule test = lua.Module("Test");
  // The signatures alone decide the expected text. The default makes the hinge omissible, shown by
  // the brackets, while its optional type gives the question mark. The two lambdas of Find become
  // two signatures in one row. A getter that takes a Gate makes a property, and one that takes
  // nothing a static property.
  test.Class<Gate>("Gate")
      .Function("Open", WithDefaults(&Gate::Open, std::nullopt))
      .Function("Describe", &Gate::Describe)
      .Function("Measure", &Gate::Measure)
      .Function(
          "Find", [](std::string_view) { return Ref<Gate>(); }, [](int) { return std::vector<Ref<Gate>>(); })
      .Variable("width", &Gate::width)
      .ReadOnly("isOpen", [](const Gate&) { return true; })
      .ReadOnly("count", [] { return 2; })
      .Event("swung", &Gate::swung);
  // Count is no enumerator of Hinge, so it is expected in a row of its own and not among the
  // values.
  test.Enum<Hinge>("Hinge").Constant("Count", 2);
}

void BindLocks(LuaModule& lua) {
  LuaModule test = lua.Module("Test");
  test.Class<Latch>("Latch").Variable("strength", &Latch::strength);
  test.Class<Padlock, Latch>("Padlock").Constructor<>().ReadOnly("code", &Padlock::code);
  test.Module("Keys").CallbackType<void(Key*, Latch)>("Turned");
  // The inner function binds Ping only when the module is required or first met.
  test.Preload<void>("Late", [](LuaModule& test) { test.Module("Late").Function("Ping", [] {}); });
}

std::string Catalog(std::initializer_list<void (*)(LuaModule&)> bindings) {
  LuaCatalog catalog;
  LuaState lua;
  for (const auto bind : bindings) bind(lua);
  // Needs BindLocks among the bindings, as that is what registers Test.Late.
  lua.DoString("require('Test.Late')");
  return catalog.Write();
}

TEST(LuaCatalog, DescribesEachMemberFromItsSignature) {
  const std::string text = Catalog({&BindGate, &BindLocks});
  for (const char* line : {
           "| `Open` | method | `(number [, Test.Hinge?]) → boolean` |",
           "| `Describe` | method | `() → integer, string` |",
           "| `Measure` | method | `() → Vector3` |",
           "| `Find` | static | `(string) → Test.Gate?`<br>`(integer) → Test.Gate[]` |",
           "| `width` | field | `number` |",
           "| `isOpen` | property, read-only | `boolean` |",
           "| `count` | static property, read-only | `integer` |",
           "| `swung` | event | `fun(Test.Gate?, integer)` |",
           // The nearest base that is bound.
           "### `Test.Gate`\n\nengine object, base `Engine.Object`\n",
           "Values: `Left` = 0, `Right` = 3.",
           "| `Count` | constant | `number = 2` |",
           "### `Test.Padlock`\n\nclass, base `Test.Latch`\n",
           "| `New` | static | `() → Test.Padlock?` |",
           "| `code` | field, read-only | `string` |",
           "| `Turned` | callback type | `fun(Key, Test.Latch)` |",
           "### `Test.Late`\n\nmodule, bound when required or first met\n",
           "| `Ping` | function | `()` |",
       }) {
    EXPECT_THAT(text, HasSubstr(line));
  }
}

// Engine bindings run in link order, so the text must not follow the order of declarations.
TEST(LuaCatalog, SameBindingsInAnotherOrderGiveTheSameText) {
  // Each call has its own catalog and state, so nothing carries over from one order to the other.
  EXPECT_EQ(Catalog({&BindGate, &BindLocks}), Catalog({&BindLocks, &BindGate}));
}

TEST(LuaCatalog, ListsEveryMemberUnderEachPathOfItsClass) {
  LuaCatalog catalog;
  LuaState lua;
  BindGate(lua);
  // No member is bound again here, yet Other.Door.Open must be listed, because the members belong
  // to the class and not to one path.
  lua.Module("Other").Class<Gate>("Door");
  const std::vector<std::string> members = catalog.ListMembers();
  EXPECT_THAT(members, testing::IsSupersetOf({"Test.Gate.Open", "Other.Door.Open", "Test.Hinge.Right"}));
  EXPECT_THAT(catalog.Write(), HasSubstr("### `Test.Gate`\n\nengine object, base `Engine.Object`, the same as "
                                         "`Other.Door`\n"));
}

}  // namespace
}  // namespace tavrine

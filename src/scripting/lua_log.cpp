/*
 * Turns the arguments of a script's log call into one line of text and hands it to the client log.
 * A global set by OpenLibs enters Print, which has FormatPrint render the arguments in order and
 * then passes the joined line to the writer it was instantiated with. PrintVariable and PrintTable
 * call each other for nested tables, working on the caller's Lua stack, so each must leave that
 * stack as high as it found it.
 */
#include "scripting/lua_log.h"

#include <lua.hpp>

#include "core/webgl_logs.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

// Arguments start at depth 0, so four levels of tables are written out and a fifth becomes
// "{...}". This limit also ends the walk of a table that contains itself.
constexpr int kDeepestTable = 3;

std::string PrintVariable(LuaStack& stack, int index, int depth);

// `index` must count from the bottom of the stack, since the pushes below would shift one counted
// from the top. The three slots asked for hold the key, the value and the copy that PrintVariable
// makes.
std::string PrintTable(LuaStack& stack, int index, int depth) {
  lua_State* thread = stack.GetThread();
  if (depth > kDeepestTable || !lua_checkstack(thread, 3)) return "{...}";
  std::string pairs;
  // lua_next takes the key from the top of the stack, so each pass pops the value alone and leaves
  // its key for the next step.
  for (lua_pushnil(thread); lua_next(thread, index); lua_pop(thread, 1)) {
    const int value = lua_gettop(thread);
    pairs += Format(pairs.empty() ? "{0} = {1}" : ", {0} = {1}", PrintVariable(stack, value - 1, depth + 1),
                    PrintVariable(stack, value, depth + 1));
  }
  return "{" + pairs + "}";
}

std::string PrintVariable(LuaStack& stack, int index, int depth) {
  lua_State* thread = stack.GetThread();
  switch (stack.GetKind(index)) {
    case LuaKind::String:
    case LuaKind::Number: {
      // Of a copy: turning a numeric key into text in place would derail the traversal.
      lua_pushvalue(thread, index);
      std::string text = stack.Get<std::string>(stack.GetCount());
      lua_pop(thread, 1);
      return text;
    }
    case LuaKind::Boolean:
      return stack.ToBoolean(index) ? "true" : "false";
    case LuaKind::Table:
      return PrintTable(stack, index, depth);
    default:
      const auto address = reinterpret_cast<uintptr_t>(lua_topointer(thread, index));
      // Functions, userdata and threads show their type and address. nil has no address, which is
      // how it comes to be printed as "nil".
      return address == 0 ? "nil" : Format("{0}:0x{1:X}", luaL_typename(thread, index), address);
  }
}

std::string FormatPrint(LuaStack& stack) {
  std::vector<std::string> texts;
  // Nil arguments count too: ("a", true, nil) gives "a    true    nil".
  for (int index = 1; index <= stack.GetCount(); ++index) texts.push_back(PrintVariable(stack, index, 0));
  return Join(texts, "    ");
}

// The writer is a template argument, so each instance is a plain function that needs no state of
// its own to know its log.
template <void (*Write)(std::string_view)>
int Print(LuaStack& stack) {
  Write(FormatPrint(stack));
  return 0;
}

void LogError(std::string_view line) { WebGLLogs::LogLuaError(line, line, false); }

}  // namespace

void LuaLog::OpenLibs(LuaState& state) {
  state.SetGlobalFunction("print_log", &Print<&WebGLLogs::Log>);
  state.SetGlobalFunction("print_warning", &Print<&WebGLLogs::LogWarning>);
  state.SetGlobalFunction("print_error", &Print<&LogError>);
  state.SetGlobalFunction("c_print", &Print<&WebGLLogs::Log>);
}

}  // namespace tavrine

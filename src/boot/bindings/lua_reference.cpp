/*
 * Builds the script reference by binding a throwaway script state and writing down what was bound,
 * then fits the text into a page.
 */
#include "boot/bindings/lua_reference.h"

#include "boot/bindings/lua_binder.h"
#include "engine/base/format.h"
#include "engine/lua/lua_catalog.h"
#include "engine/lua/lua_state.h"
#include "scripting/game_scripts.h"

namespace tavrine {
namespace {

constexpr std::string_view kMarker =
    "<!-- Everything below is written by `tavrine --write-lua-api docs/lua-api.md` from the bindings. -->\n";

}  // namespace

std::string WriteLuaReference() {
  // Nothing hands the catalog to the bindings, so it has to exist before the state is made.
  LuaCatalog catalog;
  {
    GameScripts scripts;
    scripts.OpenLibraries();
    LuaBinder::Bind(scripts.GetState());
    // What is put off until a script requires it is part of the API too.
    scripts.GetState().DoString("for key in pairs(package.preload) do require(key) end", "reference");
  }
  return Format("{0}\n## Reference\n\n{1}", kMarker, catalog.Write());
}

std::string PlaceLuaReference(std::string_view page, std::string_view reference) {
  const size_t marker = page.find(kMarker);
  std::string placed(page.substr(0, marker));
  // An end of "a" gains two line breaks, "a\n" one and "a\n\n" none; an empty page gets the
  // reference alone.
  if (marker == page.npos && !placed.empty() && !placed.ends_with("\n\n"))
    placed += placed.ends_with('\n') ? "\n" : "\n\n";
  return placed + std::string(reference);
}

}  // namespace tavrine

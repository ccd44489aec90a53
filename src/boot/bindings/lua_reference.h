#pragma once

#include <string>
#include <string_view>

namespace tavrine {

/// The script reference, in Markdown: every module, class and enumeration that the game's state is given, with their
/// members, from the bindings themselves. It begins with a marker line, after which a page holds nothing else.
std::string WriteLuaReference();

/// The page with the reference in place of everything from its marker on; a page without one gets it at its end.
std::string PlaceLuaReference(std::string_view page, std::string_view reference);

}  // namespace tavrine

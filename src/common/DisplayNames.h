// Names the user gives to profiles and macros: they are compared without regard to the
// case of ASCII letters, so that "Game" and "GAME" cannot both exist, and each is one line.
#pragma once

#include <string_view>

namespace velnor7 {

bool SameDisplayName(std::string_view a, std::string_view b);
// Whether a list line can show the name whole: no line break or other control character.
bool IsOneLineName(std::string_view name);

}  // namespace velnor7

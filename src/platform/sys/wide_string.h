// The engine's string types. Wide text is UTF-16 everywhere, as the game data
// and the saved files expect; never wchar_t, which is 32-bit on Linux.
#pragma once

#include <string>
#include <string_view>

using GxWChar = char16_t;
using GxWString = std::u16string;
using GxWStringView = std::u16string_view;

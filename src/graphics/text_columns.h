// How many half-cell columns a character takes in text layout: 1 for codes
// below 128 and for the half-width forms (U+FF61-U+FFDC, U+FFE8-U+FFEE), 2 for
// every other character.
#pragma once

#include <cstdint>

int32_t GxGetCharColumns(char16_t code);

// The text fonts of the widgets, by text font index 0 to 5: a GDI font map each
// and the user bitmap font paired with it, which the widgets prefer once it is
// created. They live for the whole run; game set-up sizes the maps from the
// configuration and creates the user fonts from their files. Main thread only.
#pragma once

#include <cstdint>

class GxGDIFontMap;
class GxFontData;

constexpr int32_t kGxTextFontCount = 6;

// Null for an index outside 0..5.
GxGDIFontMap* GxGetGDIFontMap(int32_t index);
GxFontData* GxGetUserFontData(int32_t index);

// The core's fonts, which every text of the game is drawn with:
//   - sixteen bitmap fonts; the set-up names the engine's eleven fixed-grid
//     fonts ("FONT8X16SYS", ...) for the first eleven, in table order, and
//     each is read from its file when it is first asked for;
//   - six text font slots (the widgets' font index 0-5), each a GDI font map
//     sized by the configuration's "FONT_SIZE_n" and a user bitmap font from
//     "FONT_FILENAME_n" that stands in for the map when it is created.
// Main thread only. The objects live for the whole process; only what they
// hold is released.
#pragma once

#include <cstdint>

class GxFontData;
class GxGDIFontMap;
class GxSystemConfig;

constexpr int32_t kGxBitmapFontCount = 16;
constexpr int32_t kGxEngineFontCount = 11;
constexpr int32_t kGxFontSlotCount = 6;
// Bitmap fonts of the engine's table that the screens draw numbers with.
constexpr int32_t kGxFontNum8x16 = 1;   // "FONT8X16NUM"
constexpr int32_t kGxFontNum22x32 = 2;  // "FONT22X32NUM"

// Null outside 0-15. An engine font the set-up named is read on this first
// request (a file that cannot be read is reported then, once).
GxFontData* GxGetBitmapFont(int32_t index);
// Null outside 0-5.
GxGDIFontMap* GxGetFontMap(int32_t slot);
GxFontData* GxGetUserFont(int32_t slot);

// The set-up's fonts, from the configuration's font folder: the engine's
// fixed-grid fonts (texture "<name>.png", read at first request), the sizes of the six font maps, and
// each user font whose file name is set ("<name>.fmp" with "<name>.png").
// A font that cannot be loaded is reported by its own loader; the rest go on.
void GxLoadFonts(const GxSystemConfig& config);

// Empties the six font maps and their user fonts, then the sixteen bitmap fonts.
void GxReleaseAllFonts();

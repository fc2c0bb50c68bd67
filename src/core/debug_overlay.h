// GxDebugOverlay: the developer's overlay that the system overlay scene draws
// over the game: a status line (errors, or video memory, what the script
// waits for, the frame rate and the outline switch), the script's call stack
// and position, and the debug console's lines, each on a dark band, in the
// text of font map 1, from the top down to the bottom of the screen.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxCore;
class GxDebugConsoleOutputEx;

class GxDebugOverlay {
public:
    // The band behind every line.
    static constexpr uint32_t kBandColor = 0x80000050;
    static constexpr int32_t kStatusWidth = 1024;
    static constexpr size_t kStatusCapacity = 512;

    // Draws inside the caller's scene, from (x, y).
    static void Draw(const GxDebugConsoleOutputEx& console, float x, float y, GxCore& core);
    // Whether the system overlay shows it: the developer setting asks for it,
    // or errors were reported and either slight errors are not skipped or the
    // script stopped on an error.
    static bool IsWanted(GxCore& core);
    // A console line as the overlay shows it: its number since the console's
    // reset, four digits, then the text.
    static GxWString FormatConsoleLine(int32_t number, const GxWString& line);
    // The name the overlay gives a block kind of the script's call stack
    // (0-8); "不明" for any other.
    static const GxWChar* GetBlockName(int32_t blockType);
};

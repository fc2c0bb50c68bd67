#include "graphics/font_slots.h"

#include <array>

#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"

namespace {

struct TextFonts {
    std::array<GxGDIFontMap, kGxTextFontCount> maps;
    std::array<GxFontData, kGxTextFontCount> userFonts;
};

// Never destroyed: the maps hold textures, which must not outlive the device
// at exit; shut-down clears them while the device exists.
TextFonts& Fonts() {
    static TextFonts& fonts = *new TextFonts;
    return fonts;
}

bool InRange(int32_t index) {
    return index >= 0 && index < kGxTextFontCount;
}

}  // namespace

GxGDIFontMap* GxGetGDIFontMap(int32_t index) {
    return InRange(index) ? &Fonts().maps[static_cast<size_t>(index)] : nullptr;
}

GxFontData* GxGetUserFontData(int32_t index) {
    return InRange(index) ? &Fonts().userFonts[static_cast<size_t>(index)] : nullptr;
}

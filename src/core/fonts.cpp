/*
 * Owns the font objects in one process-wide table and hands out pointers into it. GxLoadFonts
 * sizes the font maps and loads the user fonts at once, but only marks the engine fonts as
 * pending; GxGetBitmapFont then reads each on its first request. GxReleaseAllFonts empties the
 * objects and drops the pending marks, so the pointers stay valid but the fonts need another
 * GxLoadFonts.
 */
#include "core/fonts.h"

#include "core/system_config.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"

namespace {

// One row of the engine's font table; the row number is the index callers pass to GxGetBitmapFont,
// so rows must keep their places.
struct EngineFont {
    const char16_t* name;
    // First and last character codes, both included: 0x20 to 0x7E is 95 characters.
    uint32_t first;
    uint32_t last;
    uint32_t cellWidth;
    uint32_t cellHeight;
    // Cells in one row of the texture: 95 characters in 16 columns take 6 rows.
    uint32_t columns;
    uint32_t advance;     // 0: the cell width
    uint32_t lineHeight;  // 0: the cell height
    uint32_t mipLevels;
};

// clang-format off
constexpr EngineFont kEngineFonts[kGxEngineFontCount] = {
    {u"FONT8X16SYS",   0x20, 0x7E,  8, 16, 16,  0, 0, 1},
    {u"FONT8X16NUM",   0x20, 0x39,  8, 16,  7,  0, 0, 1},
    {u"FONT22X32NUM",  0x30, 0x39, 22, 32,  5,  0, 0, 1},
    {u"FONT14X16ANSI", 0x20, 0x5A, 14, 16,  8, 12, 0, 2},
    {u"FONT12X16ANSI", 0x20, 0x5A, 12, 16,  8, 10, 0, 1},
    {u"FONT12X14ANSI", 0x20, 0x5A, 12, 14,  8, 10, 0, 1},
    {u"FONT12X18ANSI", 0x20, 0x5A, 12, 18, 10, 10, 0, 1},
    {u"FONT16X22NUM",  0x30, 0x39, 16, 22,  5,  0, 0, 2},
    {u"FONT22X30NUM",  0x30, 0x39, 22, 30,  5,  0, 0, 1},
    {u"FONT24X32NUM",  0x30, 0x39, 24, 32,  5,  0, 0, 1},
    {u"FONT16X16COND", 0x41, 0x7A, 16, 16,  8,  0, 0, 1},
};
// clang-format on

struct FontTables {
    // The engine fonts take entries 0 to 10; GxLoadFonts leaves 11 to 15 alone.
    GxFontData bitmapFonts[kGxBitmapFontCount];
    GxGDIFontMap fontMaps[kGxFontSlotCount];
    GxFontData userFonts[kGxFontSlotCount];
    // The engine fonts the set-up named but nothing has asked for yet, and
    // the folder they are read from then: most screens draw none of them.
    bool enginePending[kGxEngineFontCount] = {};
    GxWString engineFolder;
};

FontTables& Tables() {
    // Never destroyed: their textures must not outlive the device's registry at exit.
    static FontTables* tables = new FontTables;
    return *tables;
}

}  // namespace

GxFontData* GxGetBitmapFont(int32_t index) {
    if (index < 0 || index >= kGxBitmapFontCount) return nullptr;
    FontTables& tables = Tables();
    // The index test must come first, as enginePending has only eleven entries while index can
    // reach 15.
    if (index < kGxEngineFontCount && tables.enginePending[index]) {
        // Cleared before the read, so a file that fails is not tried again on every request. The
        // pointer is returned either way; IsCreated tells whether the font is there.
        tables.enginePending[index] = false;
        const EngineFont& f = kEngineFonts[index];
        tables.bitmapFonts[index].CreateFixed(f.name, tables.engineFolder + f.name + u".png", f.first, f.last,
                                              f.cellWidth, f.cellHeight, f.columns, f.advance, f.lineHeight,
                                              f.mipLevels);
    }
    return &tables.bitmapFonts[index];
}

GxGDIFontMap* GxGetFontMap(int32_t slot) {
    return slot >= 0 && slot < kGxFontSlotCount ? &Tables().fontMaps[slot] : nullptr;
}

GxFontData* GxGetUserFont(int32_t slot) {
    return slot >= 0 && slot < kGxFontSlotCount ? &Tables().userFonts[slot] : nullptr;
}

void GxLoadFonts(const GxSystemConfig& config) {
    FontTables& tables = Tables();
    const GxWString& folder = config.m_DirFonts;
    // Each engine font is read when it is first asked for (GxGetBitmapFont).
    tables.engineFolder = folder;
    // Marks fonts that are already loaded as well, so a repeated set-up reads each again from the
    // new folder when it is next asked for.
    for (bool& pending : tables.enginePending) pending = true;
    // The loops below index the configuration's arrays by slot, so both counts must agree.
    static_assert(GxSystemConfig::kFontCount == kGxFontSlotCount);
    for (int32_t n = 0; n < kGxFontSlotCount; ++n) {
        tables.fontMaps[n].SetFont(static_cast<uint32_t>(config.m_FontSize[n]), nullptr);
    }
    for (int32_t n = 0; n < kGxFontSlotCount; ++n) {
        const GxWString& name = config.m_FontFileName[n];
        // The folder is joined without a separator, so it must bring its own. An unnamed slot
        // keeps the user font it had.
        if (!name.empty())
            tables.userFonts[n].CreateFromFile(folder + name + u".fmp", folder + name + u".png");
    }
}

void GxReleaseAllFonts() {
    FontTables& tables = Tables();
    for (int32_t n = 0; n < kGxFontSlotCount; ++n) {
        tables.fontMaps[n].Clear();
        tables.userFonts[n].Release();
    }
    for (GxFontData& font : tables.bitmapFonts) font.Release();
    // Without this, a request after the release would read a font that was still pending.
    for (bool& pending : tables.enginePending) pending = false;
}

// Glyphs of a system font for the engine's text textures, as the original
// text code took them from the platform's font renderer: a face found by name
// and sized by its cell height (ascent plus descent), the ascent, and each
// glyph as 65 coverage levels (0 to 64) with its origin and black box.
// Faces are found through fontconfig and rendered by FreeType; a face name
// that fontconfig cannot match (the Windows names the game data asks for)
// takes the default CJK face, WenQuanYi Micro Hei in its Mono cut: like the
// Windows faces the games name, its Latin letters are half a cell wide, which
// the engine's text layout (half-width cells) relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

constexpr char kGxSysDefaultFontFamily[] = "WenQuanYi Micro Hei Mono";

struct GxSysGlyphBitmap {
    int32_t originX = 0;          // left of the black box from the pen, pixels
    int32_t originY = 0;          // top of the black box above the baseline, pixels
    uint32_t blackBoxX = 0;       // width
    uint32_t blackBoxY = 0;       // height
    uint32_t pitch = 0;           // bytes from one row to the next: the width rounded up to 4
    int32_t advance = 0;          // the face's own advance, pixels
    std::vector<uint8_t> levels;  // pitch x height, each 0 to 64
};

struct GxSysFontFaceData;

class GxSysFontFace {
public:
    // Null only when no font at all can be opened.
    static std::unique_ptr<GxSysFontFace> Open(GxWStringView face, uint32_t cellHeight);
    ~GxSysFontFace();
    GxSysFontFace(const GxSysFontFace&) = delete;
    GxSysFontFace& operator=(const GxSysFontFace&) = delete;

    // The family actually used.
    const std::string& GetFamily() const;
    int32_t GetAscent() const;
    uint32_t GetCellHeight() const;
    // False when the face cannot render the character (an empty bitmap is
    // still true, e.g. a space).
    bool RenderGlyph(char32_t code, GxSysGlyphBitmap* out);

private:
    GxSysFontFace() = default;
    std::unique_ptr<GxSysFontFaceData> m_Data;
};

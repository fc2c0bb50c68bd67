// Fonts of 4-bit glyph pixels that text textures copy characters from
// (GxTextureText::DrawFontString and its siblings, the typewriter's source-font
// mode):
//   GxSourceFont     - what the drawing needs of one: the cell height, the
//                      glyph image's layout and the glyph index of a
//                      character code of the game data's 8-bit code page
//   GxSourceFontFace - one made from a face of the font layer, each glyph
//                      rendered at the cell height the first time it is asked
//                      for
// Glyph i lies at pixel column n * (i mod glyphs per row) / 2 and pixel row
// n * (i div glyphs per row) of the image (n the cell height); a character is
// n/2 pixels wide per byte of its code and n pixels high. Pixels are two a
// byte, the even one in the low nibble, 0 (empty) to 15 (covered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/font/font_face.h"
#include "platform/sys/wide_string.h"

class GxSourceFont {
public:
    virtual ~GxSourceFont() = default;

    virtual uint32_t GetCellHeight() const = 0;
    virtual uint32_t GetGlyphsPerRow() const = 0;
    // Pixels in one row of the image; rows are (this + 1) / 2 bytes apart.
    virtual uint32_t GetRowPixels() const = 0;
    virtual uint32_t GetGlyphCount() const = 0;
    // The glyph of a code (a single byte, or lead byte << 8 | trail byte); an
    // index not below the glyph count means there is none.
    virtual uint32_t GetGlyphIndex(uint32_t code) = 0;
    // The image, valid until the next GetGlyphIndex.
    virtual const uint8_t* GetPixels() const = 0;
    virtual size_t GetPixelBytes() const = 0;

    // Pixel (x, y) of the image, 0 outside it.
    uint8_t GetPixel(uint32_t x, uint32_t y) const;
    // Where glyph `index` starts in the image.
    uint32_t GlyphLeft(uint32_t index) const;
    uint32_t GlyphTop(uint32_t index) const;
};

class GxSourceFontFace final : public GxSourceFont {
public:
    static constexpr uint32_t kGlyphsPerRow = 32;
    // Glyphs rendered at most; later characters have none.
    static constexpr uint32_t kMaxGlyphs = 8192;
    static constexpr uint32_t kMaxCellHeight = 256;

    // Null when the font layer opens no face, or for a cell height of 0 or
    // above kMaxCellHeight.
    static std::unique_ptr<GxSourceFontFace> Open(GxWStringView face, uint32_t cellHeight);

    uint32_t GetCellHeight() const override { return m_CellHeight; }
    uint32_t GetGlyphsPerRow() const override { return kGlyphsPerRow; }
    uint32_t GetRowPixels() const override { return m_RowPixels; }
    uint32_t GetGlyphCount() const override { return m_GlyphCount; }
    uint32_t GetGlyphIndex(uint32_t code) override;
    const uint8_t* GetPixels() const override { return m_Pixels.data(); }
    size_t GetPixelBytes() const override { return m_Pixels.size(); }

private:
    GxSourceFontFace(std::unique_ptr<GxSysFontFace> face, uint32_t cellHeight);
    // Renders the character of `code` into a new glyph; kNone when it cannot.
    uint32_t AddGlyph(uint32_t code);

    static constexpr uint32_t kNone = 0xFFFFFFFF;

    std::unique_ptr<GxSysFontFace> m_Face;
    uint32_t m_CellHeight;
    uint32_t m_RowPixels;
    uint32_t m_GlyphCount = 0;
    std::vector<uint8_t> m_Pixels;
    std::unordered_map<uint32_t, uint32_t> m_Index;  // code -> glyph, or kNone
    GxSysGlyphBitmap m_Glyph;                        // reused between renders
};

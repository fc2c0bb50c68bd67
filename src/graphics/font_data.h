// GxFontData: a bitmap font: a texture holding one cell per character and a
// table of glyph records. Built in code as a fixed grid over a texture, or
// loaded from a font file (".fmp": a 104-byte header, then one 16-byte record
// per code from the first to the last). The file is checked before anything
// is sized from it. GxDrawFontDataText draws a string with line breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math_vector.h"
#include "graphics/texture.h"

#pragma pack(push, 1)
struct GxFontHeader {
    uint8_t reserved0[16];
    uint32_t firstCode;
    uint32_t lastCode;
    uint8_t reserved1[16];
    uint32_t cellWidth;
    uint32_t cellHeight;
    uint32_t advanceWidth;
    uint32_t lineHeight;
    uint8_t reserved2[4];
    uint32_t textureWidth;
    uint32_t textureHeight;
    uint8_t reserved3[4];
    char16_t name[16];
};
struct GxFontGlyph {
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
    uint16_t advance;
    uint16_t reserved;
    uint8_t reserved2[4];
};
#pragma pack(pop)
static_assert(sizeof(GxFontHeader) == 104, "the font file header is 104 bytes");
static_assert(sizeof(GxFontGlyph) == 16, "a glyph record is 16 bytes");

constexpr uint32_t kGxFontMaxGlyphs = 65536;

// Parses a font file into its header and glyph table; false (with nothing
// kept) for a file shorter than its header or its records, a last code below
// the first, or a code past 0xFFFF (logged).
bool GxParseFontFile(const uint8_t* data, size_t size, GxFontHeader* header,
                     std::unique_ptr<GxFontGlyph[]>* glyphs);

class GxFontData {
public:
    GxFontData() = default;
    virtual ~GxFontData();
    GxFontData(const GxFontData&) = delete;
    GxFontData& operator=(const GxFontData&) = delete;

    virtual void Release();
    // A grid of cells over the texture, `columns` to a row; advance and line
    // height 0 take the cell size. Zero columns are refused.
    virtual bool CreateFixed(const GxWString& name, const GxWString& textureFile, uint32_t first,
                             uint32_t last, uint32_t cellWidth, uint32_t cellHeight, uint32_t columns,
                             uint32_t advance, uint32_t lineHeight, uint32_t mipLevels);
    virtual bool CreateFixedA(const std::string& name, const std::string& textureFile, uint32_t first,
                              uint32_t last, uint32_t cellWidth, uint32_t cellHeight, uint32_t columns,
                              uint32_t advance, uint32_t lineHeight, uint32_t mipLevels);
    virtual bool CreateFromFile(const GxWString& fontFile, const GxWString& textureFile);
    virtual bool CreateFromFileA(const std::string& fontFile, const std::string& textureFile);
    virtual GxTexture* GetTexture() { return &m_Texture; }
    virtual GxGpuTexture* GetD3DTexture() { return m_Texture.GetD3DTexture(); }

    bool IsCreated() const { return m_Glyphs && m_Header.cellHeight != 0; }
    bool HasGlyph(char16_t code) const;
    bool HasGlyphA(char ch) const;
    uint32_t GetCharAdvance(char16_t code) const;
    uint32_t GetCharAdvanceA(char ch) const;
    uint32_t GetGlyphWidth(char16_t code) const;
    uint32_t GetGlyphHeight(char16_t code) const;
    // (left u, top v, right u, bottom v); false and zeros without a glyph.
    bool GetGlyphUVRect(GxFRect* out, char16_t code);
    uint32_t GetStringWidth(const char16_t* text) const;
    uint32_t GetAdvanceWidth() const { return m_Header.advanceWidth; }
    uint32_t GetHeight() const { return m_Header.lineHeight; }
    uint32_t GetCellWidth(char16_t code) const;
    const GxFontHeader& GetHeader() const { return m_Header; }
    const GxFontGlyph* GetGlyph(char16_t code) const;

private:
    GxFontHeader m_Header{};
    std::unique_ptr<GxFontGlyph[]> m_Glyphs;
    GxTexture m_Texture;
};

// Draws a string from (x, y), each glyph centred in its cell (columns x advance
// / 2), breaking lines at `newline`.
void GxDrawFontDataText(GxFontData* font, const char16_t* text, float x, float y, const GxVector2& scale,
                        uint32_t diffuse, uint32_t specular, uint32_t blendMode, char16_t newline);

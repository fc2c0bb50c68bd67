// GDI font maps and text layout:
//   GxGDIFontMap            - a glyph cache: each character is rendered once
//                             into A4R4G4B4 page textures (white, alpha =
//                             coverage) and drawn as a textured quad afterwards
//   GxGDIFontMapTextureParam - one page with its free position
//   GxGetStringColumns, GxDrawFontMapText, GxDrawFontMapOutline,
//   GxDrawFontMapOutlinedText, GxDrawTextOutlined, and the six wrapped text
//   boxes (left/top, centred horizontally, centred) for font maps and bitmap fonts
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "foundation/math_vector.h"
#include "graphics/font_data.h"
#include "graphics/text_texture.h"

struct GxGDIFontMapGlyph {
    GxTextureText* texture = nullptr;  // null: an empty glyph
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 0;
    GxFRect uv;
};

class GxGDIFontMapTextureParam {
public:
    virtual ~GxGDIFontMapTextureParam() = default;
    GxTextureText m_Texture;
    int32_t m_Y = 0;
    int32_t m_X = 0;
};

class GxGDIFontMap {
public:
    GxGDIFontMap() = default;
    virtual ~GxGDIFontMap() = default;
    GxGDIFontMap(const GxGDIFontMap&) = delete;
    GxGDIFontMap& operator=(const GxGDIFontMap&) = delete;

    // Clears the cache; a null face takes the default face name.
    void SetFont(uint32_t size, const char16_t* face);
    void Clear();
    // Control codes (0-31, 127-159) and private-use codes give the empty glyph.
    bool GetGlyph(GxGDIFontMapGlyph* out, char16_t code);
    uint32_t GetSize() const { return m_Size; }
    const GxWString& GetFaceName() const { return m_Face; }
    size_t GetPageCount() const { return m_Pages.size(); }
    size_t GetGlyphCount() const { return m_Glyphs.size(); }

private:
    GxGDIFontMapGlyph CreateGlyph(char16_t code);
    // The page made `height` texels high, its glyphs kept where they are.
    bool GrowPage(GxGDIFontMapTextureParam& page, uint32_t height);

    std::map<char16_t, GxGDIFontMapGlyph> m_Glyphs;
    std::list<std::unique_ptr<GxGDIFontMapTextureParam>> m_Pages;
    uint32_t m_Size = 16;
    GxWString m_Face = u"黑体";
};

int32_t GxGetStringColumns(const char16_t* text);

void GxDrawFontMapText(GxGDIFontMap* map, const char16_t* text, float x, float y, const GxVector2& scale,
                       uint32_t diffuse, uint32_t specular, uint32_t blendMode, char16_t newline);
void GxDrawFontMapOutline(GxGDIFontMap* map, const char16_t* text, float x, float y, float d,
                          const GxVector2& scale, uint32_t color, uint32_t specular, uint32_t blendMode,
                          char16_t newline);
void GxDrawFontMapOutlinedText(GxGDIFontMap* map, const char16_t* text, float x, float y,
                               const GxVector2& scale, uint32_t diffuse, uint32_t specular, uint32_t outline,
                               uint32_t blendMode, char16_t newline);
void GxDrawTextOutlined(GxFontData* font, const char16_t* text, float x, float y, float d,
                        const GxVector2& scale, uint32_t color, uint32_t specular, uint32_t blendMode,
                        char16_t newline);

// Wrapped text boxes; they return the rectangle the text covers.
void GxDrawFontMapTextBox(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                          uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                          char16_t newline);
void GxDrawFontMapTextBoxCenterH(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                                 uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                 char16_t newline);
void GxDrawFontMapTextBoxCenter(GxRect* out, GxGDIFontMap* map, const char16_t* text, const GxRect& box,
                                uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                char16_t newline);
void GxDrawFontDataTextBox(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                           uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                           char16_t newline);
void GxDrawFontDataTextBoxCenterH(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                                  uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                  char16_t newline);
void GxDrawFontDataTextBoxCenter(GxRect* out, GxFontData* font, const char16_t* text, const GxRect& box,
                                 uint32_t diffuse, uint32_t specular, uint32_t outline, uint32_t blendMode,
                                 char16_t newline);

// The lines a text box makes: each line's text and width (for tests and layout).
struct GxTextBoxLine {
    GxWString text;
    int32_t width = 0;
};
std::vector<GxTextBoxLine> GxWrapText(const char16_t* text, int32_t boxWidth, int32_t advance,
                                      int32_t (*charWidth)(const void* font, char16_t code), const void* font,
                                      char16_t newline, bool* lastLineEmpty);

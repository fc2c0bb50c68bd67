// Text drawn on the processor into a texture:
//   GxTextureText   - characters from a system font written as coverage into
//                     the locked surface (A8R8G8B8 or A4R4G4B4): the glyph
//                     pages of the GDI font maps, and texture factory kind 5
//   GxTextureTextEx - a typewriter over it: a text, an area, a cursor that
//                     advances and wraps, spacing, colours and in-text colour
//                     escapes (texture factory kind 6)
// Glyphs come from the font layer (src/platform/font): faces by name, sized by
// their cell height; sizes are clamped to 64 pixels. Or they are copied from a
// source font of 4-bit pixels (source_font.h) in one of three effects: plain,
// thickened or outlined.
//
// GxTextureText by file: text_texture.cpp (system-font drawing, the
// typewriter), text_texture_source.cpp (source-font drawing).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math_vector.h"
#include "graphics/texture.h"
#include "platform/font/font_face.h"

constexpr uint32_t kGxTextMaxSize = 64;

class GxSourceFont;

// How a source font's glyphs are written: as they are, thickened by half
// their neighbours' coverage, or outlined in the outline colour.
enum GxSourceFontEffect : int32_t {
    kGxSourceFontPlain = 0,
    kGxSourceFontThick = 1,
    kGxSourceFontOutline = 2,
};

// The alpha of a coverage level 0 to 64 (52 and above are opaque).
uint8_t GxCoverageToAlpha(uint32_t level);
// The single-byte code of a UTF-16 code unit for the multibyte paths.
uint8_t GxWideCharToSingleByte(char16_t code);

class GxTextureText : public GxTexture {
public:
    static constexpr size_t kGlyphBufferBytes = 8192;
    // A glyph buffer larger than this is refused (a cell of about 700 pixels).
    static constexpr size_t kMaxGlyphBufferBytes = size_t{1} << 20;

    GxTextureText();
    ~GxTextureText() override;

    virtual void SetFaceName(const GxWString& face);
    virtual void SetFaceNameA(const std::string& face);
    const GxWString& GetFaceName() const { return m_FaceName; }
    // Pen at (x, y): the top of the cell. The pen after the last character is
    // reported through outX, outY (either may be null). False without a texture.
    virtual bool DrawString(const GxWString& text, int32_t x, int32_t y, uint32_t size, uint32_t color,
                            int32_t* outX, int32_t* outY);
    virtual bool DrawStringA(const std::string& text, int32_t x, int32_t y, uint32_t size, uint32_t color,
                             int32_t* outX, int32_t* outY);
    // Wrapped after `columns` half-width columns and at the newline character.
    virtual bool DrawStringBox(const GxWString& text, int32_t x, int32_t y, int32_t lineStartX, uint32_t size,
                               uint32_t columns, uint32_t color, int32_t charSpacing, int32_t lineSpacing,
                               int32_t* outX, int32_t* outY, char16_t newline);
    // The same over text in the game data's 8-bit code page.
    virtual bool DrawStringBoxA(const std::string& text, int32_t x, int32_t y, int32_t lineStartX,
                                uint32_t size, uint32_t columns, uint32_t color, int32_t charSpacing,
                                int32_t lineSpacing, int32_t* outX, int32_t* outY, char newline);

    // Characters copied from a source font (text_texture_source.cpp), each
    // n/2 pixels wide per byte of its code in the 8-bit code page (n the
    // font's cell height); wide text is converted to that code page first.
    // A character the font has no glyph for draws nothing and still
    // advances; a null font draws nothing. False without a texture.
    virtual bool DrawFontString(const GxWString& text, GxSourceFont* font, int32_t x, int32_t y,
                                uint32_t color, int32_t* outX, int32_t* outY, int32_t effect,
                                uint32_t outlineColor);
    virtual bool DrawFontStringA(const std::string& text, GxSourceFont* font, int32_t x, int32_t y,
                                 uint32_t color, int32_t* outX, int32_t* outY, int32_t effect,
                                 uint32_t outlineColor);
    // Wrapped after `bytes` bytes of a line and at the newline character;
    // lines are the cell height plus the line spacing apart.
    virtual bool DrawFontStringBox(const GxWString& text, GxSourceFont* font, int32_t x, int32_t y,
                                   int32_t lineStartX, uint32_t bytes, uint32_t color, int32_t charSpacing,
                                   int32_t lineSpacing, int32_t* outX, int32_t* outY, char16_t newline,
                                   int32_t effect, uint32_t outlineColor);
    virtual bool DrawFontStringBoxA(const std::string& text, GxSourceFont* font, int32_t x, int32_t y,
                                    int32_t lineStartX, uint32_t bytes, uint32_t color, int32_t charSpacing,
                                    int32_t lineSpacing, int32_t* outX, int32_t* outY, char newline,
                                    int32_t effect, uint32_t outlineColor);
    // Grows (never shrinks) the buffer the source-font effects work in; a
    // size it cannot take is reported, leaves the buffer empty and gives false.
    virtual bool ResizeBuffer(size_t bytes);
    size_t GetBufferSize() const { return m_GlyphBuffer.size(); }

    // One glyph bitmap written at the pen into locked 32- or 16-bit pixels;
    // blanks (U+0020, U+3000) are not drawn.
    static void BlitGlyph(const GxSysGlyphBitmap& glyph, char16_t code, int32_t penX, int32_t penY,
                          int32_t ascent, uint32_t color, void* bits, int32_t pitch, uint32_t width,
                          uint32_t height, GxGpuFormat format);
    // The same, writing only inside `clip` (a rectangle of the locked pixels).
    static void BlitGlyph(const GxSysGlyphBitmap& glyph, char16_t code, int32_t penX, int32_t penY,
                          int32_t ascent, uint32_t color, void* bits, int32_t pitch, const GxRect& clip,
                          GxGpuFormat format);
    // One character with the pen at the cell's top left, its pixels kept
    // inside the cell: a glyph page packs its cells without a gap, and a
    // glyph reaching past its own (a descender, a wide letter) would leave a
    // mark in its neighbour's. False without a texture.
    bool DrawCharInCell(char16_t code, const GxRect& cell, uint32_t size, uint32_t color);

protected:
    GxSysFontFace* Face(uint32_t size);

private:
    // Source glyph `index` (`bytes` cells wide) written at the pen into
    // locked pixels in the effect.
    void BlitSourceGlyph(GxSourceFont& font, uint32_t index, uint32_t bytes, int32_t penX, int32_t penY,
                         uint32_t color, int32_t effect, uint32_t outlineColor, void* bits, int32_t pitch,
                         uint32_t width, uint32_t height, GxGpuFormat format);

    std::vector<uint8_t> m_GlyphBuffer;
    GxWString m_FaceName = u"黑体";
    std::unique_ptr<GxSysFontFace> m_Face;
    GxWString m_FaceKeyName;
    uint32_t m_FaceKeySize = 0;
};

class GxTextureTextEx : public GxTextureText {
public:
    // handler(texture, text after the escape, terminator, 0) → units consumed.
    using EscapeHandler = std::function<int32_t(GxTextureTextEx&, const char16_t*, char16_t, int32_t)>;

    GxTextureTextEx();

    // The empty texture; the text area becomes the whole texture.
    bool CreateTexture(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                       uint32_t mipLevels);
    // Null: the whole texture. Moves the cursor to the area's top-left.
    void SetTextArea(const GxRect* rect);
    const GxRect& GetTextArea() const { return m_Area; }
    void SetColor(uint32_t color);
    void SetCurrentColor(uint32_t color) { m_Color = color; }
    uint32_t GetCurrentColor() const { return m_Color; }
    uint32_t GetDefaultColor() const { return m_DefaultColor; }
    void SetOutlineColor(uint32_t color) { m_OutlineColor = color; }
    // The system font at a cell height (mode 1).
    void SetFontSize(uint32_t size);
    // Characters copied from a source font in an effect (mode 3); the cell
    // height is the font's. The font stays the caller's.
    void SetSourceFont(GxSourceFont* font, int32_t effect);
    GxSourceFont* GetSourceFont() const { return m_SourceFont; }
    static constexpr int32_t kModeSystemFont = 1;
    static constexpr int32_t kModeSourceFont = 3;
    int32_t GetMode() const { return m_Mode; }
    void SetControlChars(char16_t newline, char16_t escape, char16_t terminator);
    void SetSpacing(int32_t character, int32_t line);
    void SetEscapeHandler(EscapeHandler handler) { m_Handler = std::move(handler); }
    void SetText(const GxWString& text);
    void AppendText(const GxWString& text) { m_Text += text; }
    void ClearText();
    void SetCursor(int32_t x, int32_t y);
    void GetCursor(int32_t* x, int32_t* y) const;
    void SetIndex(size_t index) { m_Index = index; }
    size_t GetIndex() const { return m_Index; }
    // Up to n further characters; returns the text units not yet consumed.
    size_t DrawNext(size_t n);
    void DrawAll();
    size_t DrawNextEsc(size_t n);
    void DrawAllEsc();
    void SetTextAndDraw(const GxWString& text);
    void SetCursorTextAndDraw(const GxWString& text, int32_t x, int32_t y);
    // Clears the text, puts the cursor at the area's top-left and clears the
    // area to transparent black.
    void Reset();
    void ResetAndDraw(const GxWString& text);
    void ResetAndDrawAt(const GxWString& text, int32_t x, int32_t y);

    // The default handler: '-' the default colour, '0' to '7' black, blue,
    // green, red, cyan, magenta, yellow, white, up to the terminator.
    static int32_t DefaultEscape(GxTextureTextEx& texture, const char16_t* text, char16_t terminator,
                                 int32_t);

private:
    size_t Draw(size_t n, bool escapes);
    void NewLine();

    GxWString m_Text;
    size_t m_Index = 0;
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
    // The cell height and advance of the mode.
    uint32_t LineHeight() const;

    uint32_t m_FontSize = 16;
    int32_t m_Mode = kModeSystemFont;
    GxSourceFont* m_SourceFont = nullptr;
    int32_t m_Effect = kGxSourceFontPlain;
    int32_t m_CharSpacing = 0;
    int32_t m_LineSpacing = 0;
    uint32_t m_DefaultColor = 0xFFFFFFFF;
    uint32_t m_Color = 0xFFFFFFFF;
    uint32_t m_OutlineColor = 0xFF000000;
    char16_t m_Newline = u'\n';
    char16_t m_Escape = 1;
    char16_t m_Terminator = 1;
    GxRect m_Area;
    EscapeHandler m_Handler;
};

// Registers kinds 5 and 6 with the texture factory.
void GxRegisterTextTextureKinds();

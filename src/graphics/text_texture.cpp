/*
 * Draws text on the processor by locking a texture's pixels, writing glyph coverage as alpha, then
 * unlocking and updating the texture. In the base class the string calls funnel into one wrapping
 * routine, which takes glyphs from a cached font face and hands each to the blitter. The
 * typewriter class keeps a text, an index and a cursor, and draws one character per base call, so
 * successive calls resume where the last one stopped. Its text area must be set after the texture
 * exists, because the default area is read from the texture's size. Factory makers for both
 * classes are registered at the end.
 */
#include "graphics/text_texture.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/text_convert.h"
#include "graphics/source_font.h"
#include "graphics/text_columns.h"
#include "graphics/texture_factory.h"
#include "platform/font/font_face.h"

namespace {

// Filled by the lock and valid only inside the draw callback; pitch is the byte distance between
// rows.
struct LockedPixels {
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    GxGpuFormat format = GxGpuFormat::Unknown;
};

// Locks the texture's pixels for writing, lets `draw` write the glyphs, then
// unlocks the pixels and updates the texture; nothing when the lock fails.
void DrawLocked(GxTextureText& texture, const std::function<void(const LockedPixels&)>& draw) {
    LockedPixels pixels;
    if (!texture.LockRect(nullptr, &pixels.bits, &pixels.pitch, &pixels.width, &pixels.height, &pixels.format,
                          false))
        return;
    draw(pixels);
    texture.UnlockRect();
    texture.UpdateTexture();
}

}  // namespace

uint8_t GxCoverageToAlpha(uint32_t level) {
    // Integer scaling with a cap: level 26 gives 127, 52 gives 255, and 64 would give 313 but is
    // held at 255.
    return static_cast<uint8_t>(std::min<uint32_t>(255, level * 255 / 52));
}

// Maps by range: U+FF61 to U+FF9F land on 0xA1 to 0xDF, and U+F8F1 to U+F8F3 on 0xFD to 0xFF.
// Anything outside the listed ranges becomes a space, so the caller gets no sign that a character
// had no code.
uint8_t GxWideCharToSingleByte(char16_t code) {
    if (code <= 128) return static_cast<uint8_t>(code);
    if (code >= 0xFF61 && code <= 0xFF9F) return static_cast<uint8_t>(0xA1 + (code - 0xFF61));
    if (code == 0xF8F0) return 0xA0;
    if (code >= 0xF8F1 && code <= 0xF8F3) return static_cast<uint8_t>(0xFD + (code - 0xF8F1));
    return 0x20;
}

GxTextureText::GxTextureText() : m_GlyphBuffer(kGlyphBufferBytes, 0) {}

GxTextureText::~GxTextureText() {
    ReleaseAll();
}

void GxTextureText::SetFaceName(const GxWString& face) {
    // Opens nothing here; the next Face call sees that the name differs from its key and replaces
    // the face.
    m_FaceName = face;
}

void GxTextureText::SetFaceNameA(const std::string& face) {
    SetFaceName(GxAnsiToWide(face));
}

// Keeps a single face, keyed by name and size, so alternating between two sizes reopens it each
// time. The returned pointer belongs to this object and dies when a later call asks for another
// key. A failed open leaves it null, and the next call tries again.
GxSysFontFace* GxTextureText::Face(uint32_t size) {
    if (!m_Face || m_FaceKeyName != m_FaceName || m_FaceKeySize != size) {
        m_Face = GxSysFontFace::Open(m_FaceName, size);
        m_FaceKeyName = m_FaceName;
        m_FaceKeySize = size;
    }
    return m_Face.get();
}

void GxTextureText::BlitGlyph(const GxSysGlyphBitmap& glyph, char16_t code, int32_t penX, int32_t penY,
                              int32_t ascent, uint32_t color, void* bits, int32_t pitch, uint32_t width,
                              uint32_t height, GxGpuFormat format) {
    // Capped before the cast so a huge unsigned size cannot turn into a negative edge.
    const GxRect whole{0, 0, static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX)),
                       static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX))};
    BlitGlyph(glyph, code, penX, penY, ascent, color, bits, pitch, whole, format);
}

void GxTextureText::BlitGlyph(const GxSysGlyphBitmap& glyph, char16_t code, int32_t penX, int32_t penY,
                              int32_t ascent, uint32_t color, void* bits, int32_t pitch, const GxRect& clip,
                              GxGpuFormat format) {
    if (code == 0x0020 || code == 0x3000) return;
    const bool wide = format == GxGpuFormat::A8R8G8B8;
    if (!wide && format != GxGpuFormat::A4R4G4B4) return;
    const int32_t left = penX + glyph.originX;
    // The glyph's origin is measured up from the baseline, which lies one ascent below the pen:
    // pen 10, ascent 14 and origin 12 put the top row at 12.
    const int32_t top = penY + ascent - glyph.originY;
    // Keeps the top four bits of each colour channel: 0xFF8040C0 becomes 0x84C. The colour's own
    // alpha is ignored in both formats, since coverage supplies it.
    const uint16_t rgb16 = static_cast<uint16_t>((((color >> 20) & 0xF) << 8) | (((color >> 12) & 0xF) << 4) |
                                                 ((color >> 4) & 0xF));
    for (uint32_t gy = 0; gy < glyph.blackBoxY; ++gy) {
        // Widened to 64 bits so the sum cannot overflow, and tested against the clip before any
        // row address is formed.
        const int64_t y = int64_t{top} + gy;
        if (y < clip.top || y >= clip.bottom) continue;
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch;
        for (uint32_t gx = 0; gx < glyph.blackBoxX; ++gx) {
            const int64_t x = int64_t{left} + gx;
            if (x < clip.left || x >= clip.right) continue;
            const uint8_t level = glyph.levels[size_t{gy} * glyph.pitch + gx];
            // Uncovered pixels keep what is already there, so a glyph's box does not erase its
            // neighbours. Covered pixels are overwritten, not blended.
            if (level == 0) continue;
            const uint32_t alpha = GxCoverageToAlpha(level);
            if (wide) {
                const uint32_t pixel = (alpha << 24) | (color & 0x00FFFFFF);
                std::memcpy(row + x * 4, &pixel, 4);
            } else {
                // Only the top four alpha bits survive, so levels 1 to 3 (alpha at most 14) write
                // the colour with alpha 0.
                const uint16_t pixel = static_cast<uint16_t>(((alpha >> 4) << 12) | rgb16);
                std::memcpy(row + x * 2, &pixel, 2);
            }
        }
    }
}

bool GxTextureText::DrawString(const GxWString& text, int32_t x, int32_t y, uint32_t size, uint32_t color,
                               int32_t* outX, int32_t* outY) {
    // Zero columns and a zero newline switch off both kinds of line break, so a newline character
    // in the text is treated like any other character.
    return DrawStringBox(text, x, y, x, size, 0, color, 0, 0, outX, outY, 0);
}

bool GxTextureText::DrawCharInCell(char16_t code, const GxRect& cell, uint32_t size, uint32_t color) {
    if (!HasTexture()) return false;
    // Clamped before the face lookup, so sizes 64 and 80 share one cached face.
    size = std::min(size, kGxTextMaxSize);
    GxSysFontFace* face = Face(size);
    // A missing face still counts as success; false is kept for a missing texture.
    if (!face) return true;
    DrawLocked(*this, [&](const LockedPixels& pixels) {
        // Only the clip is cut to the texture. The pen stays at the cell's real corner, so a cell
        // partly outside is cropped rather than shifted.
        const GxRect clip{std::max(cell.left, 0), std::max(cell.top, 0),
                          static_cast<int32_t>(std::min<int64_t>(cell.right, pixels.width)),
                          static_cast<int32_t>(std::min<int64_t>(cell.bottom, pixels.height))};
        GxSysGlyphBitmap glyph;
        if (face->RenderGlyph(code, &glyph))
            BlitGlyph(glyph, code, cell.left, cell.top, face->GetAscent(), color, pixels.bits, pixels.pitch,
                      clip, pixels.format);
    });
    return true;
}

bool GxTextureText::DrawStringA(const std::string& text, int32_t x, int32_t y, uint32_t size, uint32_t color,
                                int32_t* outX, int32_t* outY) {
    // A double-byte character advances as a full-width one, a single byte as a half-width one.
    return DrawString(GxAnsiToWide(text), x, y, size, color, outX, outY);
}

bool GxTextureText::DrawStringBox(const GxWString& text, int32_t x, int32_t y, int32_t lineStartX,
                                  uint32_t size, uint32_t columns, uint32_t color, int32_t charSpacing,
                                  int32_t lineSpacing, int32_t* outX, int32_t* outY, char16_t newline) {
    if (!HasTexture()) return false;
    size = std::min(size, kGxTextMaxSize);
    int32_t penX = x;
    int32_t penY = y;
    GxSysFontFace* face = Face(size);
    if (face)
        DrawLocked(*this, [&](const LockedPixels& pixels) {
            const int32_t ascent = face->GetAscent();
            uint32_t counter = 0;
            GxSysGlyphBitmap glyph;
            for (char16_t c : text) {
                const uint32_t k = static_cast<uint32_t>(GxGetCharColumns(c));
                const bool lineEnd = newline != 0 && k == 1 && c == newline;
                // The width test runs before a character is placed, so a full-width one may
                // overrun the limit: with 5 columns, three such characters fit (counter 0, 2, 4)
                // and the fourth wraps. A newline arriving just as the line is full makes one
                // break, not two.
                if (lineEnd || (columns != 0 && counter >= columns)) {
                    penX = lineStartX;
                    penY += static_cast<int32_t>(size) + lineSpacing;
                    counter = 0;
                    if (lineEnd) continue;
                }
                if (face->RenderGlyph(c, &glyph))
                    BlitGlyph(glyph, c, penX, penY, ascent, color, pixels.bits, pixels.pitch, pixels.width,
                              pixels.height, pixels.format);
                counter += k;
                // Multiplied before halving: at size 15 a half-width character advances 7 and a
                // full-width one 15. The advance happens even when no glyph was rendered.
                penX += static_cast<int32_t>(size * k / 2) + charSpacing;
            }
        });
    if (outX) *outX = penX;
    if (outY) *outY = penY;
    return true;
}

bool GxTextureText::DrawStringBoxA(const std::string& text, int32_t x, int32_t y, int32_t lineStartX,
                                   uint32_t size, uint32_t columns, uint32_t color, int32_t charSpacing,
                                   int32_t lineSpacing, int32_t* outX, int32_t* outY, char newline) {
    // A half-width newline of the code page (a katakana) is met as its wide form.
    const GxWString wideNewline = newline == 0 ? GxWString() : GxAnsiToWide(std::string(1, newline));
    // A newline that does not convert to exactly one unit is passed as 0, which means no newline
    // character.
    return DrawStringBox(GxAnsiToWide(text), x, y, lineStartX, size, columns, color, charSpacing, lineSpacing,
                         outX, outY, wideNewline.size() == 1 ? wideNewline[0] : char16_t{0});
}

// ---------------------------------------------------------------------------
// GxTextureTextEx

GxTextureTextEx::GxTextureTextEx() : m_Handler(&GxTextureTextEx::DefaultEscape) {}

bool GxTextureTextEx::CreateTexture(const GxWString& name, uint32_t width, uint32_t height,
                                    GxGpuFormat format, uint32_t mipLevels) {
    const bool made = GxTexture::CreateTexture(name, width, height, format, mipLevels);
    // Has to follow the creation, because a null area takes its size from the texture.
    SetTextArea(nullptr);
    return made;
}

void GxTextureTextEx::SetTextArea(const GxRect* rect) {
    m_Area = rect ? *rect : GxRect{0, 0, static_cast<int32_t>(GetWidth()), static_cast<int32_t>(GetHeight())};
    m_CursorX = m_Area.left;
    m_CursorY = m_Area.top;
}

// Sets both colours; escapes change only the current one, and '-' brings back this default.
void GxTextureTextEx::SetColor(uint32_t color) {
    m_DefaultColor = color;
    m_Color = color;
}

void GxTextureTextEx::SetControlChars(char16_t newline, char16_t escape, char16_t terminator) {
    m_Newline = newline;
    m_Escape = escape;
    m_Terminator = terminator;
}

void GxTextureTextEx::SetSpacing(int32_t character, int32_t line) {
    m_CharSpacing = character;
    m_LineSpacing = line;
}

// Rewinds the index but leaves the cursor and current colour alone, so new text carries on where
// the previous text ended.
void GxTextureTextEx::SetText(const GxWString& text) {
    m_Text = text;
    m_Index = 0;
}

void GxTextureTextEx::ClearText() {
    m_Text.clear();
    m_Index = 0;
}

void GxTextureTextEx::SetCursor(int32_t x, int32_t y) {
    m_CursorX = x;
    m_CursorY = y;
}

void GxTextureTextEx::GetCursor(int32_t* x, int32_t* y) const {
    if (x) *x = m_CursorX;
    if (y) *y = m_CursorY;
}

void GxTextureTextEx::SetFontSize(uint32_t size) {
    m_FontSize = size;
    m_Mode = kModeSystemFont;
    m_SourceFont = nullptr;
}

// Only the pointer is stored, so the font must outlive its use here or be replaced first.
void GxTextureTextEx::SetSourceFont(GxSourceFont* font, int32_t effect) {
    m_SourceFont = font;
    m_Effect = effect;
    m_Mode = kModeSourceFont;
}

uint32_t GxTextureTextEx::LineHeight() const {
    // A null font gives height 0, so characters do not advance beyond the character spacing.
    if (m_Mode == kModeSourceFont) return m_SourceFont ? m_SourceFont->GetCellHeight() : 0;
    return m_FontSize;
}

void GxTextureTextEx::NewLine() {
    m_CursorX = m_Area.left;
    m_CursorY += static_cast<int32_t>(LineHeight()) + m_LineSpacing;
}

// Only drawn characters count against n; newlines and escapes are consumed for free. One call may
// therefore pass several of them before drawing a character.
size_t GxTextureTextEx::Draw(size_t n, bool escapes) {
    while (n > 0 && m_Index < m_Text.size()) {
        const char16_t c = m_Text[m_Index];
        if (escapes && m_Handler && c == m_Escape) {
            const int32_t used = m_Handler(*this, m_Text.c_str() + m_Index + 1, m_Terminator, 0);
            // The extra 1 is the escape itself, and a negative result counts as 0, so the loop
            // moves on whatever the handler returns. With the default control codes, escape, '2',
            // terminator, 'A' gives 2 units used, and the index goes from 0 to 3, at 'A'. The cap
            // stops a large result from passing the end.
            m_Index = std::min(m_Text.size(), m_Index + static_cast<size_t>(std::max(used, 0)) + 1);
            continue;
        }
        if (c == m_Newline) {
            NewLine();
            ++m_Index;
            continue;
        }
        const bool source = m_Mode == kModeSourceFont;
        // The system font's size is clamped for the advance as for the drawing.
        const uint32_t cell = source ? LineHeight() : std::min(m_FontSize, kGxTextMaxSize);
        const int32_t advance = static_cast<int32_t>(cell * static_cast<uint32_t>(GxGetCharColumns(c)) / 2);
        // An exact fit stays on the line: in an area from 0 to 64 with 16-pixel characters and no
        // spacing, the fourth ends at 64 and the fifth wraps. Only the right edge is tested;
        // nothing stops the cursor below the area's bottom.
        if (m_Area.right < m_CursorX + advance + m_CharSpacing) NewLine();
        if (source) {
            DrawFontString(GxWString(1, c), m_SourceFont, m_CursorX, m_CursorY, m_Color, nullptr, nullptr,
                           m_Effect, m_OutlineColor);
        } else {
            // The reported pen is not needed, since the cursor is advanced below. Each character
            // is a separate lock and update.
            DrawString(GxWString(1, c), m_CursorX, m_CursorY, m_FontSize, m_Color, nullptr, nullptr);
        }
        m_CursorX += advance + m_CharSpacing;
        ++m_Index;
        --n;
    }
    return m_Text.size() - m_Index;
}

size_t GxTextureTextEx::DrawNext(size_t n) {
    return Draw(n, false);
}

void GxTextureTextEx::DrawAll() {
    // A trailing newline takes one more pass: "A\n" leaves 1 unit after the first call and 0 after
    // the second.
    while (DrawNext(1) != 0) {
    }
}

size_t GxTextureTextEx::DrawNextEsc(size_t n) {
    return Draw(n, true);
}

void GxTextureTextEx::DrawAllEsc() {
    while (DrawNextEsc(1) != 0) {
    }
}

void GxTextureTextEx::SetTextAndDraw(const GxWString& text) {
    SetText(text);
    DrawAll();
}

void GxTextureTextEx::SetCursorTextAndDraw(const GxWString& text, int32_t x, int32_t y) {
    SetCursor(x, y);
    SetText(text);
    DrawAll();
}

// The current colour is not restored, so one set by an escape carries over to the next text.
void GxTextureTextEx::Reset() {
    ClearText();
    m_CursorX = m_Area.left;
    m_CursorY = m_Area.top;
    // From the area's left, top and right edges down to the texture's bottom.
    const GxGpuRect clear{m_Area.left, m_Area.top, m_Area.right, static_cast<int32_t>(GetHeight())};
    FillRect(&clear, 0);
}

void GxTextureTextEx::ResetAndDraw(const GxWString& text) {
    Reset();
    SetTextAndDraw(text);
}

void GxTextureTextEx::ResetAndDrawAt(const GxWString& text, int32_t x, int32_t y) {
    // Must come first, as it moves the cursor to the area's corner and would undo the position
    // given here.
    Reset();
    SetCursorTextAndDraw(text, x, y);
}

int32_t GxTextureTextEx::DefaultEscape(GxTextureTextEx& texture, const char16_t* text, char16_t terminator,
                                       int32_t) {
    constexpr uint32_t kColors[8] = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                                     0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};
    int32_t read = 0;
    for (; text[read] != 0; ++read) {
        const char16_t c = text[read];
        if (c == u'-') texture.SetCurrentColor(texture.GetDefaultColor());
        if (c >= u'0' && c <= u'7') texture.SetCurrentColor(kColors[c - u'0']);
        // Tested after the colours, and counted as consumed. Several codes may precede it, the
        // last one winning; without a terminator everything up to the null is consumed.
        if (c == terminator) return read + 1;
    }
    return read;
}

void GxRegisterTextTextureKinds() {
    GxGetTextureFactory().SetKindMaker(
        GXTEX_TEXT,
        [](const GxWString& name, uint32_t width, uint32_t height, uint32_t mipLevels,
           GxGpuFormat format) -> std::unique_ptr<GxTexture> {
            auto texture = std::make_unique<GxTextureText>();
            // The maker receives mip levels before format, while CreateTexture takes them the
            // other way round. A failed creation destroys the object and returns null.
            return texture->CreateTexture(name, width, height, format, mipLevels) ? std::move(texture)
                                                                                  : nullptr;
        });
    GxGetTextureFactory().SetKindMaker(
        GXTEX_TEXTEX,
        [](const GxWString& name, uint32_t width, uint32_t height, uint32_t mipLevels,
           GxGpuFormat format) -> std::unique_ptr<GxTexture> {
            auto texture = std::make_unique<GxTextureTextEx>();
            // Called on the derived type, so the text area is set to the whole texture as well.
            return texture->CreateTexture(name, width, height, format, mipLevels) ? std::move(texture)
                                                                                  : nullptr;
        });
}

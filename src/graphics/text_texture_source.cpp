// GxTextureText: characters copied from a source font of 4-bit pixels, plain,
// thickened or outlined.
#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "graphics/source_font.h"
#include "graphics/text_texture.h"

namespace {

// The effects' planes have this border, so a thickened or outlined glyph can
// reach past its cell.
constexpr int32_t kBorder = 2;

// The coverage plane of one glyph with its border; outside it, 0.
struct Plane {
    const uint8_t* cells;
    int32_t width;
    int32_t height;
    // Reads past any edge give 0, so the filters can look up to two cells away without checks of
    // their own.
    int32_t At(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Each direct neighbour adds half its value and each diagonal one a quarter, then the sum is
// halved. An empty cell beside a single 15 gets 15 / 2 = 7, then 7 / 2 = 3. With all eight
// neighbours at 15 the growth is (4 * 7 + 4 * 3) / 2 = 20, hence the cap at 15, the largest 4-bit
// value.
int32_t Thickened(const Plane& c, int32_t x, int32_t y) {
    const int32_t grown =
        (c.At(x - 1, y) / 2 + c.At(x + 1, y) / 2 + c.At(x, y - 1) / 2 + c.At(x, y + 1) / 2 +
         c.At(x - 1, y - 1) / 4 + c.At(x + 1, y - 1) / 4 + c.At(x - 1, y + 1) / 4 + c.At(x + 1, y + 1) / 4) /
        2;
    return std::min(15, c.At(x, y) + grown);
}

int32_t Outlined(const Plane& c, int32_t x, int32_t y) {
    const int32_t far = c.At(x, y - 2) / 2 + c.At(x, y + 2) / 2 + c.At(x - 2, y) / 2 + c.At(x + 2, y) / 2;
    const int32_t diagonal =
        c.At(x - 1, y - 1) + c.At(x + 1, y - 1) + c.At(x - 1, y + 1) + c.At(x + 1, y + 1);
    const int32_t direct = c.At(x - 1, y) + c.At(x + 1, y) + c.At(x, y - 1) + c.At(x, y + 1);
    return std::min(15, (far + 2 * c.At(x, y) + diagonal + direct) / 2);
}

// A channel of the outlined colour: the text's where the glyph covers, the
// outline's around it, over 15 (8-bit) or 240 (4-bit) steps.
uint32_t Mix(uint32_t coverage, uint32_t text, uint32_t outline, uint32_t divisor) {
    // Coverage must not exceed 15, or the unsigned subtraction wraps. For a text channel of 255 at
    // coverage 15, the divisor 15 gives 255 and 240 gives 3825 / 240 = 15, which fits a 4-bit
    // field.
    return (coverage * text + (15 - coverage) * outline) / divisor;
}

// The characters of 8-bit text in code page 932: each one's code and bytes.
template <typename Visit>
void ForEachCharacter(const std::string& text, Visit visit) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end of the text has no partner and is visited as a single byte,
        // so the read of i + 1 stays inside the string.
        if (GxIsLeadByte932(lead) && i + 1 < text.size()) {
            // The bytes 0x82 0xA0 arrive as code 0x82A0 with count 2. Callers also use that count
            // as the width in half cells.
            visit((uint32_t{lead} << 8) | static_cast<unsigned char>(text[i + 1]), 2u);
            i += 2;
        } else {
            visit(uint32_t{lead}, 1u);
            i += 1;
        }
    }
}

}  // namespace

// The buffer only grows, so it can be reused from glyph to glyph. A request over the limit frees
// it altogether and returns false, leaving its size at 0.
bool GxTextureText::ResizeBuffer(size_t bytes) {
    if (bytes <= m_GlyphBuffer.size()) return true;
    if (bytes > kMaxGlyphBufferBytes) {
        GxPrintError(u"Error/GxTextureText::ResizeBuffer(%u)に失敗\n", static_cast<uint32_t>(bytes));
        m_GlyphBuffer.clear();
        m_GlyphBuffer.shrink_to_fit();
        return false;
    }
    m_GlyphBuffer.resize(bytes, 0);
    return true;
}

// Builds the glyph in two planes inside m_GlyphBuffer, then copies the non-zero cells into the
// locked pixels, clipped to width and height. The caller must hold the lock that gave bits; pitch
// is in bytes. Any format but the two tested here draws nothing.
void GxTextureText::BlitSourceGlyph(GxSourceFont& font, uint32_t index, uint32_t bytes, int32_t penX,
                                    int32_t penY, uint32_t color, int32_t effect, uint32_t outlineColor,
                                    void* bits, int32_t pitch, uint32_t width, uint32_t height,
                                    GxGpuFormat format) {
    const bool wide = format == GxGpuFormat::A8R8G8B8;
    if (!wide && format != GxGpuFormat::A4R4G4B4) return;
    const uint32_t n = font.GetCellHeight();
    const int32_t glyphWidth = static_cast<int32_t>(n / 2 * bytes);
    // With a cell height of 24, a single-byte glyph is 12 wide and its plane 16 x 28; a
    // double-byte glyph is 24 wide and its plane 28 x 28.
    const int32_t planeWidth = glyphWidth + 2 * kBorder;
    const int32_t planeHeight = static_cast<int32_t>(n) + 2 * kBorder;
    const size_t planeBytes = static_cast<size_t>(planeWidth) * static_cast<size_t>(planeHeight);
    const size_t square = size_t{n + 4} * size_t{n + 4};
    // Growing to two full squares at once means a narrow first glyph does not force another resize
    // when a double-byte one follows. If the buffer cannot grow, this glyph is skipped.
    if (m_GlyphBuffer.size() < 2 * planeBytes && !ResizeBuffer(std::max(2 * planeBytes, 2 * square))) return;

    // Plane 1: the glyph's coverage inside its border; plane 2: what is written.
    uint8_t* cover = m_GlyphBuffer.data();
    // Both pointers are taken after the resize, which may move the storage. The result needs a
    // plane of its own because the filters still read neighbours from the unchanged coverage.
    uint8_t* written = cover + planeBytes;
    // The buffer still holds the last glyph, and the copy below does not touch the border, so the
    // border must be cleared here.
    std::memset(cover, 0, planeBytes);
    const uint32_t left = font.GlyphLeft(index);
    const uint32_t top = font.GlyphTop(index);
    for (int32_t gy = 0; gy < static_cast<int32_t>(n); ++gy) {
        for (int32_t gx = 0; gx < glyphWidth; ++gx) {
            cover[static_cast<size_t>(gy + kBorder) * static_cast<size_t>(planeWidth) +
                  static_cast<size_t>(gx + kBorder)] =
                font.GetPixel(left + static_cast<uint32_t>(gx), top + static_cast<uint32_t>(gy));
        }
    }
    const Plane c{cover, planeWidth, planeHeight};
    for (int32_t y = 0; y < planeHeight; ++y) {
        for (int32_t x = 0; x < planeWidth; ++x) {
            const int32_t t = effect == kGxSourceFontThick     ? Thickened(c, x, y)
                              : effect == kGxSourceFontOutline ? Outlined(c, x, y)
                                                               : c.At(x, y);
            written[static_cast<size_t>(y) * static_cast<size_t>(planeWidth) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(t);
        }
    }

    const auto channel = [](uint32_t argb, int shift) { return (argb >> shift) & 0xFF; };
    for (int32_t y = 0; y < planeHeight; ++y) {
        // The border shifts the plane two pixels up and left of the pen. The 64-bit sum cannot
        // overflow for pens near the int32_t limits.
        const int64_t dy = int64_t{penY} + y - kBorder;
        if (dy < 0 || dy >= height) continue;
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(dy) * pitch;
        for (int32_t x = 0; x < planeWidth; ++x) {
            const int64_t dx = int64_t{penX} + x - kBorder;
            if (dx < 0 || dx >= width) continue;
            const uint32_t t = written[static_cast<size_t>(y) * static_cast<size_t>(planeWidth) + x];
            // Empty cells leave the texture as it was; other cells replace the pixel without
            // blending.
            if (t == 0) continue;
            // The colour mix uses the original coverage, not t. Where an outline spreads over an
            // empty cell, coverage is 0 and the colour is purely the outline's, while t sets the
            // alpha.
            const auto coverage = static_cast<uint32_t>(c.At(x, y));
            uint32_t rgb[3];
            for (int i = 0; i < 3; ++i) {
                const int shift = 16 - 8 * i;
                const uint32_t text = channel(color, shift);
                if (effect == kGxSourceFontOutline) {
                    rgb[i] = Mix(coverage, text, channel(outlineColor, shift), wide ? 15 : 240);
                } else {
                    rgb[i] = wide ? text : text >> 4;
                }
            }
            if (wide) {
                // Multiplying by 17 spreads 0..15 evenly over 0..255, as 15 * 17 = 255. The alpha
                // bytes of color and outlineColor are not used.
                const uint32_t pixel = ((t * 17) << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
                std::memcpy(row + dx * 4, &pixel, 4);
            } else {
                const auto pixel = static_cast<uint16_t>((t << 12) | (rgb[0] << 8) | (rgb[1] << 4) | rgb[2]);
                std::memcpy(row + dx * 2, &pixel, 2);
            }
        }
    }
}

bool GxTextureText::DrawFontString(const GxWString& text, GxSourceFont* font, int32_t x, int32_t y,
                                   uint32_t color, int32_t* outX, int32_t* outY, int32_t effect,
                                   uint32_t outlineColor) {
    // A byte limit of 0 and a newline of 0 switch off both kinds of line break, so the text stays
    // on one line.
    return DrawFontStringBoxA(GxWideToAnsi(text), font, x, y, x, 0, color, 0, 0, outX, outY, 0, effect,
                              outlineColor);
}

bool GxTextureText::DrawFontStringA(const std::string& text, GxSourceFont* font, int32_t x, int32_t y,
                                    uint32_t color, int32_t* outX, int32_t* outY, int32_t effect,
                                    uint32_t outlineColor) {
    return DrawFontStringBoxA(text, font, x, y, x, 0, color, 0, 0, outX, outY, 0, effect, outlineColor);
}

bool GxTextureText::DrawFontStringBox(const GxWString& text, GxSourceFont* font, int32_t x, int32_t y,
                                      int32_t lineStartX, uint32_t bytes, uint32_t color, int32_t charSpacing,
                                      int32_t lineSpacing, int32_t* outX, int32_t* outY, char16_t newline,
                                      int32_t effect, uint32_t outlineColor) {
    const auto single = static_cast<char>(GxWideCharToSingleByte(newline));
    return DrawFontStringBoxA(GxWideToAnsi(text), font, x, y, lineStartX, bytes, color, charSpacing,
                              lineSpacing, outX, outY, newline == 0 ? '\0' : single, effect, outlineColor);
}

// Returns false only without a texture. With no font, a zero cell height or a failed lock nothing
// is drawn, yet the result is true and the pen positions come back as x and y.
bool GxTextureText::DrawFontStringBoxA(const std::string& text, GxSourceFont* font, int32_t x, int32_t y,
                                       int32_t lineStartX, uint32_t bytes, uint32_t color,
                                       int32_t charSpacing, int32_t lineSpacing, int32_t* outX, int32_t* outY,
                                       char newline, int32_t effect, uint32_t outlineColor) {
    if (!HasTexture()) return false;
    int32_t penX = x;
    int32_t penY = y;
    const uint32_t n = font ? font->GetCellHeight() : 0;
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    GxGpuFormat format = GxGpuFormat::Unknown;
    if (n != 0 && LockRect(nullptr, &bits, &pitch, &width, &height, &format, false)) {
        uint32_t counter = 0;
        // Going through unsigned char keeps a newline byte of 0x80 or more from being
        // sign-extended, which would never match a code.
        const auto newlineCode = static_cast<uint32_t>(static_cast<unsigned char>(newline));
        ForEachCharacter(text, [&](uint32_t code, uint32_t k) {
            const bool lineEnd = newline != 0 && k == 1 && code == newlineCode;
            // The limit is checked before a character is drawn: with bytes = 4, two double-byte
            // characters fill a line and the third starts the next. One that starts at 3 still
            // stays and ends at 5. A newline right after a full line moves down once, not twice.
            if (lineEnd || (bytes != 0 && counter >= bytes)) {
                penX = lineStartX;
                penY += static_cast<int32_t>(n) + lineSpacing;
                counter = 0;
                if (lineEnd) return;
            }
            const uint32_t index = font->GetGlyphIndex(code);
            // A code without a glyph draws nothing but still advances the pen and the counter,
            // leaving a gap.
            if (index < font->GetGlyphCount())
                BlitSourceGlyph(*font, index, k, penX, penY, color, effect, outlineColor, bits, pitch, width,
                                height, format);
            counter += k;
            penX += static_cast<int32_t>(n * k / 2) + charSpacing;
        });
        UnlockRect();
        UpdateTexture();
    }
    if (outX) *outX = penX;
    if (outY) *outY = penY;
    return true;
}

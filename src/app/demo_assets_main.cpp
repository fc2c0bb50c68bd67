// gxdemoassets: makes the files the demo game needs that are not text:
//   - the engine's eleven fixed-grid bitmap fonts ("fonts/<name>.png"): each
//     character of the font's range in its cell, white with coverage as
//     alpha, on a transparent texture whose sides are powers of two (the grid
//     at its top left);
//   - the three common UI image sets ("uigis/ui_common.gis", ...) and those
//     of the title and the save and load screens, empty.
// Usage: gxdemoassets DEMO_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/content_text.h"
#include "foundation/text_convert.h"
#include "platform/font/font_face.h"
#include "platform/gpu/gpu_image.h"
#include "platform/sys/text_codec.h"
#include "platform/sys/write_file.h"

namespace {

struct Grid {
    const char* name;
    uint32_t first, last, cellWidth, cellHeight, columns, advance;
};

// The layouts the set-up gives the fonts (advance 0: the cell width).
constexpr Grid kGrids[] = {
    {"FONT8X16SYS", 0x20, 0x7E, 8, 16, 16, 0},     {"FONT8X16NUM", 0x20, 0x39, 8, 16, 7, 0},
    {"FONT22X32NUM", 0x30, 0x39, 22, 32, 5, 0},    {"FONT14X16ANSI", 0x20, 0x5A, 14, 16, 8, 12},
    {"FONT12X16ANSI", 0x20, 0x5A, 12, 16, 8, 10},  {"FONT12X14ANSI", 0x20, 0x5A, 12, 14, 8, 10},
    {"FONT12X18ANSI", 0x20, 0x5A, 12, 18, 10, 10}, {"FONT16X22NUM", 0x30, 0x39, 16, 22, 5, 0},
    {"FONT22X30NUM", 0x30, 0x39, 22, 30, 5, 0},    {"FONT24X32NUM", 0x30, 0x39, 24, 32, 5, 0},
    {"FONT16X16COND", 0x41, 0x7A, 16, 16, 8, 0},
};

uint32_t PowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

bool Draw(const Grid& g, const std::string& folder) {
    const uint32_t count = g.last - g.first + 1;
    const uint32_t rows = (count + g.columns - 1) / g.columns;
    const uint32_t width = PowerOfTwo(g.columns * g.cellWidth);
    const uint32_t height = PowerOfTwo(rows * g.cellHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    auto face = GxSysFontFace::Open(u"DejaVu Sans Mono", g.cellHeight);
    if (!face) return false;
    const uint32_t advance = g.advance ? g.advance : g.cellWidth;
    for (uint32_t i = 0; i < count; ++i) {
        GxSysGlyphBitmap glyph;
        if (!face->RenderGlyph(g.first + i, &glyph)) continue;
        const int32_t cellX = static_cast<int32_t>((i % g.columns) * g.cellWidth);
        const int32_t cellY = static_cast<int32_t>((i / g.columns) * g.cellHeight);
        // Centred on the advance, standing on the face's baseline.
        const int32_t left = cellX + (static_cast<int32_t>(advance) - glyph.advance) / 2 + glyph.originX;
        const int32_t top = cellY + face->GetAscent() - glyph.originY;
        for (uint32_t y = 0; y < glyph.blackBoxY; ++y) {
            for (uint32_t x = 0; x < glyph.blackBoxX; ++x) {
                const int32_t px = left + static_cast<int32_t>(x);
                const int32_t py = top + static_cast<int32_t>(y);
                if (px < cellX || py < cellY || px >= cellX + static_cast<int32_t>(g.cellWidth) ||
                    py >= cellY + static_cast<int32_t>(g.cellHeight))
                    continue;
                const uint32_t level = glyph.levels[y * glyph.pitch + x];
                const uint32_t alpha = level >= 64 ? 255 : level * 255 / 64;
                pixels[static_cast<size_t>(py) * width + static_cast<size_t>(px)] = alpha << 24 | 0xFFFFFF;
            }
        }
    }
    const std::string path = folder + "/fonts/" + g.name + ".png";
    return GxGpuWritePngFile(GxUtf8ToWide(path), width, height, pixels.data());
}

// An image set without images, in the text form.
bool WriteEmptyImageSet(const std::string& path) {
    GxSysWriteFile file;
    if (!file.Open(path)) return false;
    GxContentTextWriter writer(&file);
    bool ok = writer.WriteHeader("TGIMGSET", 1);
    ok = writer.WriteBool("m_EconomyMode", false) && ok;
    ok = writer.ListBegin("m_CrammedImageArray", "GxNcCrammedImage", 0) && writer.ListEnd() && ok;
    ok = writer.ListBegin("m_OriginImageArray", "GxNcOriginImage", 0) && writer.ListEnd() && ok;
    return writer.Flush() && ok && file.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gxdemoassets DEMO_FOLDER\n", stderr);
        return 2;
    }
    const std::string demo = argv[1];
    for (const Grid& g : kGrids) {
        if (!Draw(g, demo)) {
            std::fprintf(stderr, "gxdemoassets: %s not written\n", g.name);
            return 1;
        }
    }
    for (const char* set :
         {"ui_common.gis", "ui_vynmain.gis", "ui_iconpool.gis", "ui_title.gis", "ui_saveload.gis"}) {
        if (!WriteEmptyImageSet(demo + "/uigis/" + set)) {
            std::fprintf(stderr, "gxdemoassets: %s not written\n", set);
            return 1;
        }
    }
    return 0;
}

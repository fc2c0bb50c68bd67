/*
 * Draws pictures into memory, packs named sets of them into one texture with an index beside it,
 * and synthesises small sounds, so a game's assets come from code and not from stored media.
 * Drawing goes through Fill, which clips to the picture, except glyphs, which are blended pixel by
 * pixel. An image set gathers its cells first; Write then lays them out and writes the PNG before
 * the .gis that describes it. Both the WAV tones and the Vorbis tune take their samples from
 * ToneSamples.
 */
#include "app/demo_assets.h"

#include <algorithm>

#include "anim2d/nc_image_set.h"
#include "core/system_config.h"
#include "foundation/content_text.h"
#include "foundation/text_convert.h"
#include "foundation/wav_writer.h"
#include "platform/audio/vorbis_writer.h"
#include "platform/font/font_face.h"
#include "platform/gpu/gpu_image.h"
#include "platform/sys/folders.h"
#include "platform/sys/write_file.h"

namespace {

// Smallest power of two not below n: 700 gives 1024, 1024 stays, and 0 or 1 gives 1.
uint32_t PowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

// a + (b - a) * t / span, per channel.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t t, uint32_t span) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed, because a channel may fall from a to b: 200 to 100 at 16 of 64 is 200 + (-1600 /
        // 64) = 175. Alpha is mixed like the colours, and t equal to span gives exactly b.
        const int32_t from = static_cast<int32_t>(Channel(a, shift));
        const int32_t to = static_cast<int32_t>(Channel(b, shift));
        const int32_t value = from + (to - from) * static_cast<int32_t>(t) / static_cast<int32_t>(span);
        out |= static_cast<uint32_t>(value) << shift;
    }
    return out;
}

// The glyphs of text, handed one by one with their pen position.
template <typename Visit>
bool ForEachGlyph(uint32_t height, std::string_view text, Visit visit) {
    auto face = GxSysFontFace::Open(u"DejaVu Sans", height);
    if (!face) return false;
    int32_t pen = 0;
    // Each byte is looked up as its own character code, so a multi-byte UTF-8 character would be
    // taken as several glyphs. The unsigned cast keeps bytes above 127 from turning negative.
    for (char c : text) {
        GxSysGlyphBitmap glyph;
        // A glyph that can't be rendered is left out and the pen stays put; only a font that won't
        // open makes the whole call return false.
        if (!face->RenderGlyph(static_cast<unsigned char>(c), &glyph)) continue;
        visit(glyph, pen, face->GetAscent());
        pen += glyph.advance;
    }
    return true;
}

}  // namespace

// ---- pictures ----

GxDemoPicture::GxDemoPicture(uint32_t width, uint32_t height, uint32_t argb)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height, argb) {}

// Clips the rectangle to the picture, so callers may draw partly or wholly outside it: x -3 with w
// 10 paints columns 0 to 6. Pixels are replaced, alpha included, not blended.
void GxDemoPicture::Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + w, static_cast<int32_t>(m_Width));
    const int32_t bottom = std::min(y + h, static_cast<int32_t>(m_Height));
    for (int32_t py = top; py < bottom; ++py) {
        for (int32_t px = left; px < right; ++px) m_Pixels[static_cast<size_t>(py) * m_Width + px] = argb;
    }
}

void GxDemoPicture::VerticalGradient(int32_t y, int32_t h, uint32_t top, uint32_t bottom) {
    // The span is h - 1 so that the last row is exactly bottom: with h 5, row 2 is halfway and row
    // 4 is bottom. A single row takes top, and the floor of 1 keeps Mix from dividing by zero.
    for (int32_t row = 0; row < h; ++row) {
        Fill(0, y + row, static_cast<int32_t>(m_Width), 1,
             Mix(top, bottom, static_cast<uint32_t>(row), static_cast<uint32_t>(std::max(h - 1, 1))));
    }
}

void GxDemoPicture::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t argb) {
    const int64_t rx2 = static_cast<int64_t>(rx) * rx, ry2 = static_cast<int64_t>(ry) * ry;
    for (int32_t dy = -ry; dy <= ry; ++dy) {
        for (int32_t dx = -rx; dx <= rx; ++dx) {
            // The ellipse equation multiplied out to avoid division. It needs 64 bits: radii of
            // 300 already give 8,100,000,000 on the right side. The edge counts as inside, so the
            // shape is 2 * rx + 1 pixels wide.
            if (static_cast<int64_t>(dx) * dx * ry2 + static_cast<int64_t>(dy) * dy * rx2 <= rx2 * ry2) {
                Fill(cx + dx, cy + dy, 1, 1, argb);
            }
        }
    }
}

// The bars lie inside the rectangle. They overlap at the corners, which is harmless since Fill
// replaces pixels.
void GxDemoPicture::Frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t argb) {
    Fill(x, y, w, thickness, argb);
    Fill(x, y + h - thickness, w, thickness, argb);
    Fill(x, y, thickness, h, argb);
    Fill(x + w - thickness, y, thickness, h, argb);
}

bool GxDemoPicture::Text(int32_t x, int32_t y, uint32_t height, std::string_view text, uint32_t rgb) {
    return ForEachGlyph(height, text, [&](const GxSysGlyphBitmap& glyph, int32_t pen, int32_t ascent) {
        const int32_t left = x + pen + glyph.originX;
        // y is the top of the text line: adding the ascent gives the baseline, and originY lifts
        // the glyph's box from there.
        const int32_t top = y + ascent - glyph.originY;
        for (uint32_t gy = 0; gy < glyph.blackBoxY; ++gy) {
            for (uint32_t gx = 0; gx < glyph.blackBoxX; ++gx) {
                const int32_t px = left + static_cast<int32_t>(gx), py = top + static_cast<int32_t>(gy);
                if (px < 0 || py < 0 || px >= static_cast<int32_t>(m_Width) ||
                    py >= static_cast<int32_t>(m_Height))
                    continue;
                const uint32_t level = glyph.levels[gy * glyph.pitch + gx];
                uint32_t& pixel = m_Pixels[static_cast<size_t>(py) * m_Width + px];
                // Levels run up to 64 for full cover. The text colour is made opaque first, so on
                // a fully transparent pixel level 32 leaves alpha at 127, while on an opaque one
                // alpha stays 255.
                pixel = Mix(pixel, 0xFF000000u | rgb, level, 64);
            }
        }
    });
}

int32_t GxDemoPicture::TextWidth(uint32_t height, std::string_view text) {
    int32_t width = 0;
    // Each glyph overwrites the width with its own end, so the last one rendered decides. Empty
    // text or a font that won't open gives 0.
    ForEachGlyph(height, text,
                 [&](const GxSysGlyphBitmap& glyph, int32_t pen, int32_t) { width = pen + glyph.advance; });
    return width;
}

// Copies alpha as it is, so transparent source pixels erase what was beneath. Parts outside this
// picture are clipped by Fill.
void GxDemoPicture::Paste(const GxDemoPicture& picture, int32_t x, int32_t y) {
    for (uint32_t py = 0; py < picture.m_Height; ++py) {
        for (uint32_t px = 0; px < picture.m_Width; ++px) {
            Fill(x + static_cast<int32_t>(px), y + static_cast<int32_t>(py), 1, 1, picture.At(px, py));
        }
    }
}

bool GxDemoPicture::WritePng(const std::string& path) const {
    return GxGpuWritePngFile(GxUtf8ToWide(path), m_Width, m_Height, m_Pixels.data());
}

// ---- image sets ----

const GxDemoPicture* GxDemoImageSet::Find(const std::string& fileName) const {
    for (const Cell& cell : m_Cells) {
        if (cell.fileName == fileName && !cell.patterns.empty()) return &cell.patterns.front();
    }
    return nullptr;
}

void GxDemoImageSet::Add(const std::string& fileName, GxDemoPicture picture) {
    std::vector<GxDemoPicture> patterns;
    patterns.push_back(std::move(picture));
    AddPatterns(fileName, std::move(patterns));
}

void GxDemoImageSet::AddPatterns(const std::string& fileName, std::vector<GxDemoPicture> patterns) {
    // A known name has its patterns replaced in place, so the cell keeps its position and with it
    // the packing order.
    for (Cell& cell : m_Cells) {
        if (cell.fileName != fileName) continue;
        cell.patterns = std::move(patterns);
        return;
    }
    m_Cells.push_back({fileName, std::move(patterns)});
}

// On a shared name the cell already here wins, the reverse of AddPatterns; the others are appended
// in their order.
void GxDemoImageSet::Merge(GxDemoImageSet other) {
    for (Cell& cell : other.m_Cells) {
        const bool known = std::any_of(m_Cells.begin(), m_Cells.end(),
                                       [&](const Cell& mine) { return mine.fileName == cell.fileName; });
        if (!known) m_Cells.push_back(std::move(cell));
    }
}

bool GxDemoImageSet::Write(const std::string& folder, const std::string& name) const {
    // Rows of cells, left to right, a new row when the next would pass 1024.
    constexpr int32_t kRowWidth = 1024;
    std::vector<GxNcOriginImage> origins;
    std::vector<std::pair<int32_t, int32_t>> places;
    int32_t x = 0, y = 0, rowHeight = 0, width = 0;
    size_t patternCount = 0;
    for (const Cell& cell : m_Cells) {
        for (const GxDemoPicture& picture : cell.patterns) {
            const int32_t w = static_cast<int32_t>(picture.Width()),
                          h = static_cast<int32_t>(picture.Height());
            // Widths 600, 300 and 200 put the third on a new row, as 900 + 200 passes 1024. The x
            // > 0 test lets a picture wider than a row stand at the start of one instead of
            // leaving an empty row; the texture then grows to fit it.
            if (x > 0 && x + w > kRowWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            places.emplace_back(x, y);
            width = std::max(width, x + w);
            rowHeight = std::max(rowHeight, h);
            x += w;
        }
        patternCount += cell.patterns.size();
    }
    const uint32_t textureWidth = PowerOfTwo(static_cast<uint32_t>(std::max(width, 1)));
    // y is the top of the last row, whose height still has to be added. The floor of 1 covers an
    // empty set.
    const uint32_t textureHeight = PowerOfTwo(static_cast<uint32_t>(std::max(y + rowHeight, 1)));
    GxDemoPicture texture(textureWidth, textureHeight);
    size_t placed = 0;
    for (const Cell& cell : m_Cells) {
        GxNcOriginImage& origin = origins.emplace_back();
        origin.m_FileName = GxUtf8ToWide(cell.fileName);
        for (const GxDemoPicture& picture : cell.patterns) {
            // Places were recorded in the first pass, so this loop must visit cells and patterns
            // in the same order. The second pass is needed because the UVs below divide by the
            // final texture size.
            const auto [left, top] = places[placed++];
            texture.Paste(picture, left, top);
            GxNcImagePattern pattern;
            pattern.m_Width = pattern.m_CrammedWidth = static_cast<int32_t>(picture.Width());
            pattern.m_Height = pattern.m_CrammedHeight = static_cast<int32_t>(picture.Height());
            pattern.m_CrammedImageIndex = 0;
            pattern.m_CrammedLeft = left;
            pattern.m_CrammedTop = top;
            pattern.m_CrammedRawUV = {static_cast<float>(left) / textureWidth,
                                      static_cast<float>(top) / textureHeight,
                                      static_cast<float>(left + pattern.m_Width) / textureWidth,
                                      static_cast<float>(top + pattern.m_Height) / textureHeight};
            // The image is as large as its first pattern.
            if (origin.m_Patterns.empty()) {
                origin.m_ImageWidth = pattern.m_Width;
                origin.m_ImageHeight = pattern.m_Height;
            }
            origin.m_Patterns.push_back(pattern);
        }
    }
    GxNcCrammedImage crammed;
    crammed.m_FileName = GxUtf8ToWide(name + ".png");
    crammed.m_ImageWidth = static_cast<int32_t>(textureWidth);
    crammed.m_ImageHeight = static_cast<int32_t>(textureHeight);
    crammed.m_Count = static_cast<int32_t>(patternCount);
    std::vector<GxNcCrammedImage> crammedImages;
    // An empty set writes no PNG and lists no texture, but still gets its .gis.
    if (!m_Cells.empty()) crammedImages.push_back(crammed);
    if (!m_Cells.empty() && !texture.WritePng(folder + "/" + name + ".png")) return false;
    GxSysWriteFile file;
    if (!file.Open(folder + "/" + name + ".gis")) return false;
    GxContentTextWriter writer(&file);
    // Each step runs only if the one before it succeeded, and Commit comes only after the writer
    // has flushed everything into the file.
    const bool ok = writer.WriteHeader("TGIMGSET", 1) &&
                    GxNcWriteCrammedImageSet(writer, false, crammedImages, origins) && writer.Flush();
    return ok && file.Commit();
}

bool GxDemoWriteBytes(const std::string& path, const std::string& bytes) {
    GxSysWriteFile file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

// ---- sound ----

namespace {

// A triangle wave in integers, so the file is the same on every machine.
std::vector<int16_t> ToneSamples(uint32_t rate, const std::vector<uint32_t>& notes, uint32_t noteMs) {
    // At 22050 Hz a 60 ms note is 1323 samples, with a ramp of 165.
    const uint32_t noteSamples = rate * noteMs / 1000;
    const uint32_t ramp = std::max(noteSamples / 8, 1u);
    std::vector<int16_t> samples;
    for (uint32_t frequency : notes) {
        // Whole samples per wave, so the pitch is approximate: 440 Hz at 22050 gives 50 samples,
        // which sounds at 441 Hz. The minimum of 2 keeps half at 1 or more for the divisions
        // below.
        const uint64_t period = std::max<uint64_t>(rate / std::max(frequency, 1u), 2);
        for (uint32_t i = 0; i < noteSamples; ++i) {
            const int64_t phase = static_cast<int64_t>(i % period);
            const int64_t half = static_cast<int64_t>(period / 2);
            const int64_t triangle =
                phase < half ? phase * 2 * 12000 / half - 12000 : 12000 - (phase - half) * 2 * 12000 / half;
            // Volume climbs from 0 over the first eighth of a note and falls back to 0 by its last
            // sample, so neighbouring notes join at silence without a click. Sample 33 of a 165
            // ramp plays at a fifth.
            const uint32_t envelope = std::min({i, noteSamples - 1 - i, ramp});
            samples.push_back(static_cast<int16_t>(triangle * envelope / ramp));
        }
    }
    return samples;
}

}  // namespace

bool GxDemoWriteTone(const std::string& path, uint32_t rate, const std::vector<uint32_t>& notes,
                     uint32_t noteMs) {
    const std::vector<int16_t> samples = ToneSamples(rate, notes, noteMs);
    return GxDemoWriteBytes(path, GxWavWriter(1, rate, 16).Data(GxPcm16(samples)).Build());
}

void GxDemoWriteSystemSounds(const std::string& gameFolder, std::vector<GxWString>* errors) {
    const GxSystemConfig config;
    std::string systemFolder = GxWideToUtf8(config.m_DirSystemSounds);
    // The slash is dropped because one is added when the file name is joined on.
    if (!systemFolder.empty() && systemFolder.back() == '/') systemFolder.pop_back();
    GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/" + systemFolder));
    uint32_t note = 440;
    for (const GxWString& name : config.m_SystemSoundFile) {
        if (name.empty()) continue;
        const std::string file = systemFolder + "/" + GxWideToUtf8(name);
        // A failed file is noted in errors and the loop goes on to the next. Each named sound is
        // 40 Hz above the one before, 440, 480, 520, so they can be told apart; empty names use up
        // no pitch.
        if (!GxDemoWriteTone(gameFolder + "/" + file, 22050, {note}, 60))
            errors->push_back(GxUtf8ToWide(file) + u" not written");
        note += 40;
    }
}

bool GxDemoWriteCellarTune(const std::string& path, std::string* error) {
    // A slow walk down A minor and back, a quarter second a note: four
    // seconds that loop without a jump (it ends on the note it starts from).
    const std::vector<uint32_t> notes = {440, 523, 659, 523, 587, 494, 392, 494,
                                         440, 330, 392, 349, 330, 294, 330, 440};
    // Sixteen notes of 250 ms make the four seconds. The envelope brings both ends to zero, so the
    // loop point is silent too.
    const std::vector<int16_t> samples = ToneSamples(static_cast<uint32_t>(kGxDemoTuneRate), notes, 250);
    // The lowest quality: a quiet tune of triangle notes loses nothing
    // one hears, and the file stays small.
    return GxSysWriteVorbisFile(path, samples.data(), samples.size(), 1, kGxDemoTuneRate, -0.1f, error);
}

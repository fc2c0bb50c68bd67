// Image information, decoding (DDS here, PNG in gpu_png.cpp, the rest through
// stb_image), resizing and the loads into textures and surfaces.
#include "platform/gpu/gpu_image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu/gpu_device.h"

namespace {

using F = GxGpuFormat;

// The bytes are joined by shifts, so the result is the same on any host byte order and `p` needs
// no alignment. There is no length check here: each caller makes sure beforehand that four bytes
// are present.
uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint32_t Le16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
// PNG stores its integers high byte first, unlike the other headers read here; this serves the
// width and height of its first chunk.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const uint8_t* p, size_t size) {
    return size >= 8 && std::memcmp(p, kPngSignature, 8) == 0;
}
// Only the four magic bytes are tested. A file cut right after them still counts as DDS, so the
// users of ReadDdsHeader test for the full 128 bytes themselves.
bool IsDds(const uint8_t* p, size_t size) {
    return size >= 4 && std::memcmp(p, "DDS ", 4) == 0;
}

// The parameters are 64 bits wide so that the product of two 32-bit sizes cannot wrap and slip
// under the limit. A zero side is refused too, which lets the code behind this check subtract one
// from a side or divide by it.
bool SizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width * height <= kGxGpuMaxImagePixels;
}

// ---------------------------------------------------------------------------
// DDS

constexpr size_t kDdsHeaderSize = 128;
// Bits of DdsHeader::pfFlags. The four-character code sends DecodeDds to the block-compressed path
// and is tested first; the RGB or luminance bit admits the uncompressed path, and the alpha bit
// allows aMask to be used.
constexpr uint32_t kDdsFourCC = 0x4;
constexpr uint32_t kDdsRgb = 0x40;
constexpr uint32_t kDdsAlphaPixels = 0x1;
constexpr uint32_t kDdsLuminance = 0x20000;

// The order of the members matters: ReadDdsHeader fills them by position. The masks apply to a
// pixel whose bytes were joined low byte first.
struct DdsHeader {
    uint32_t height, width, depth, mipCount;
    uint32_t pfFlags, fourCC, bitCount, rMask, gMask, bMask, aMask;
};

// Offsets count from the start of the file, the four magic bytes included. The pitch field at byte
// 20 is left out, because DecodeDds works out the data size from the picture's size and format.
DdsHeader ReadDdsHeader(const uint8_t* p) {
    return DdsHeader{Le32(p + 12), Le32(p + 16), Le32(p + 24), Le32(p + 28),  Le32(p + 80), Le32(p + 84),
                     Le32(p + 88), Le32(p + 92), Le32(p + 96), Le32(p + 100), Le32(p + 104)};
}

// The number of zero bits below the mask: 0x00FF0000 gives 16. A zero mask gives 0; without the
// test for it the loop would never end.
uint32_t MaskShift(uint32_t mask) {
    uint32_t shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel under its mask, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // A channel the file does not have reads as 0. This also keeps `max` below from being 0 and
    // used as a divisor.
    if (mask == 0) return 0;
    const uint32_t shift = MaskShift(mask);
    // The largest value the field can hold, which maps to 255. With mask 0x7C00 the shift is 10
    // and `max` is 31, so a stored 16 becomes 16 * 255 / 31 = 131.
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

// Each field is stretched so that its largest value becomes 255, rounding down: a red of 16 gives
// 131 and one of 31 gives 255. The top byte stays 0, and ColorBlock sets the alpha there.
uint32_t Rgb565(uint16_t c) {
    const uint32_t r = ((c >> 11) & 31) * 255 / 31;
    const uint32_t g = ((c >> 5) & 63) * 255 / 63;
    const uint32_t b = (c & 31) * 255 / 31;
    return (r << 16) | (g << 8) | b;
}

// A weighted mean of the three colour bytes, where `wa` + `wb` must equal `div` or a channel could
// spill into the next. Weights 2 and 1 over 3 turn 255 and 0 into 170. The alpha byte is not
// carried over, so the callers put it back.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / div) << shift;
    }
    return out;
}

// One 4x4 colour block (8 bytes); alpha comes from the caller for DXT3/5.
void ColorBlock(const uint8_t* block, bool dxt1, uint32_t out[16]) {
    // The two end colours are compared below in their stored 16-bit form, so they are kept next to
    // the expanded ones.
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    uint32_t colors[4];
    colors[0] = Rgb565(c0) | 0xFF000000u;
    colors[1] = Rgb565(c1) | 0xFF000000u;
    // In DXT1 the order of the end colours selects the mode: c0 above c1 means four opaque
    // colours, otherwise three and a transparent one. DXT3 and DXT5 carry alpha in a block of
    // their own and always use four colours, whatever the order.
    if (!dxt1 || c0 > c1) {
        colors[2] = Mix(colors[0], colors[1], 2, 1, 3) | 0xFF000000u;
        colors[3] = Mix(colors[0], colors[1], 1, 2, 3) | 0xFF000000u;
    } else {
        colors[2] = Mix(colors[0], colors[1], 1, 1, 2) | 0xFF000000u;
        colors[3] = 0;  // transparent black
    }
    // Two bits per texel pick one of the four colours, row by row from the lowest bits. Texel 5,
    // the second in the second row, uses bits 10 and 11.
    const uint32_t bits = Le32(block + 4);
    for (int i = 0; i < 16; ++i) out[i] = colors[(bits >> (2 * i)) & 3];
}

// Must run after ColorBlock, since it replaces only the alpha byte of texels already there. Each
// byte holds two texels, the low half first. Multiplying by 17 spreads 0 to 15 exactly over 0 to
// 255: 9 becomes 153.
void AlphaBlockDxt3(const uint8_t* block, uint32_t out[16]) {
    for (int i = 0; i < 16; ++i) {
        const uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
        out[i] = (out[i] & 0x00FFFFFF) | ((a * 17) << 24);
    }
}

// Like AlphaBlockDxt3 it overwrites the alpha ColorBlock left, so it has to run second. The block
// holds two end values and a 3-bit index per texel into a table of eight.
void AlphaBlockDxt5(const uint8_t* block, uint32_t out[16]) {
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t alpha[8] = {a0, a1};
    // The order of the end values selects the table. With a0 = 240 and a1 = 30 six steps lie
    // between them, from (6 * 240 + 30) / 7 = 210 at index 2 down to (240 + 6 * 30) / 7 = 60 at
    // index 7.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Here just four steps lie between the ends, and the last two indexes stand for fully
        // transparent and fully opaque. With a0 = 50 and a1 = 200 indexes 2 to 5 give 80, 110, 140
        // and 170.
        for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The sixteen indexes fill 48 bits and cross byte borders (texel 2 uses bits 6 to 8), so the
    // six bytes are gathered into one number first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0x00FFFFFF) | (alpha[(bits >> (3 * i)) & 7] << 24);
}

// Decodes the first picture in the file and ignores whatever follows it, such as smaller mip
// levels. `image` may be partly filled when this fails; GxGpuDecodeImage empties it then.
GxGpuResult DecodeDds(const uint8_t* p, size_t size, GxGpuImage* image) {
    if (size < kDdsHeaderSize) return kGxGpuErrInvalidData;
    const DdsHeader h = ReadDdsHeader(p);
    // Comes before the size arithmetic and the allocations below, which rely on the pixel count
    // being bounded.
    if (!SizeAllowed(h.width, h.height)) return kGxGpuErrInvalidData;
    const uint8_t* data = p + kDdsHeaderSize;
    const size_t available = size - kDdsHeaderSize;
    image->width = h.width;
    image->height = h.height;
    if (h.pfFlags & kDdsFourCC) {
        // The DXT members of the format enum are compared directly with the file's four-character
        // code, so their values must stay equal to those codes.
        const bool dxt1 = h.fourCC == static_cast<uint32_t>(F::DXT1);
        // DXT2 is stored like DXT3, and DXT4 like DXT5, except that the colours are already
        // multiplied by alpha. They are returned that way; nothing here divides the alpha out
        // again.
        const bool dxt3 =
            h.fourCC == static_cast<uint32_t>(F::DXT2) || h.fourCC == static_cast<uint32_t>(F::DXT3);
        const bool dxt5 =
            h.fourCC == static_cast<uint32_t>(F::DXT4) || h.fourCC == static_cast<uint32_t>(F::DXT5);
        if (!dxt1 && !dxt3 && !dxt5) return kGxGpuErrInvalidData;
        // A partly covered block is still stored whole, so the counts round up: a width of 5 takes
        // two blocks.
        const uint64_t blocksX = (uint64_t{h.width} + 3) / 4;
        const uint64_t blocksY = (uint64_t{h.height} + 3) / 4;
        const uint64_t blockBytes = dxt1 ? 8 : 16;
        // All blocks must be present before anything is allocated, so the loops below need no
        // bounds test on reading. A 5x5 DXT1 picture needs 2 * 2 * 8 = 32 bytes.
        if (blocksX * blocksY * blockBytes > available) return kGxGpuErrInvalidData;
        image->pixels.assign(size_t{h.width} * h.height, 0);
        for (uint64_t by = 0; by < blocksY; ++by) {
            for (uint64_t bx = 0; bx < blocksX; ++bx) {
                const uint8_t* block = data + (by * blocksX + bx) * blockBytes;
                uint32_t texels[16];
                // In the 16-byte formats the alpha half comes first and the colour half second.
                // The colours are decoded first because the alpha functions patch their output.
                ColorBlock(dxt1 ? block : block + 8, dxt1, texels);
                if (dxt3) AlphaBlockDxt3(block, texels);
                if (dxt5) AlphaBlockDxt5(block, texels);
                for (uint32_t i = 0; i < 16; ++i) {
                    const uint64_t x = bx * 4 + i % 4;
                    const uint64_t y = by * 4 + i / 4;
                    // Blocks on the right and bottom edges can reach past the picture, and those
                    // texels are dropped. At width 5 the second block of a row gives only its
                    // first column.
                    if (x < h.width && y < h.height) image->pixels[y * h.width + x] = texels[i];
                }
            }
        }
        return kGxGpuOk;
    }
    // The uncompressed path. Pixels are stepped over in whole bytes, so a depth such as 12 bits is
    // refused here, as is a header with neither the RGB nor the luminance bit.
    if ((h.pfFlags & (kDdsRgb | kDdsLuminance)) == 0 ||
        (h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32))
        return kGxGpuErrInvalidData;
    const uint64_t bytesPerPixel = h.bitCount / 8;
    // Rows are taken as tightly packed, with no padding between them, so this product is the full
    // size of the top level.
    if (uint64_t{h.width} * h.height * bytesPerPixel > available) return kGxGpuErrInvalidData;
    image->pixels.assign(size_t{h.width} * h.height, 0);
    // Both the flag and a mask are needed; otherwise the pixel is made opaque. Channel would
    // return 0 for an empty mask, which would make the whole picture invisible.
    const bool hasAlpha = (h.pfFlags & kDdsAlphaPixels) != 0 && h.aMask != 0;
    // A luminance file has one grey channel, described by the red mask; it is copied to green and
    // blue.
    const bool luminance = (h.pfFlags & kDdsLuminance) != 0;
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const uint8_t* q = data + i * bytesPerPixel;
        uint32_t v = 0;
        // Bytes are joined one at a time, because a 32-bit load of a 24-bit pixel would read past
        // the end of the data at the last one.
        for (uint64_t b = 0; b < bytesPerPixel; ++b) v |= uint32_t{q[b]} << (8 * b);
        const uint32_t a = hasAlpha ? Channel(v, h.aMask) : 255;
        uint32_t r = Channel(v, h.rMask);
        uint32_t g = luminance ? r : Channel(v, h.gMask);
        uint32_t b = luminance ? r : Channel(v, h.bMask);
        image->pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// The other formats through stb_image

// The formats stb_image decodes for us: BMP, JPEG and TGA, each known by its
// own header. stb_image reads more (GIF, PSD, PNM, ...), which this layer does
// not offer: they are refused rather than passed off as one of ours.
bool StbFormatOf(const uint8_t* p, size_t size, GxGpuImageFileFormat* format) {
    // The formats with a signature are tried before TGA, whose test is only a plausibility check
    // on a few header fields and could match a file of another kind.
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') {
        *format = GxGpuImageFileFormat::Bmp;
        return true;
    }
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        *format = GxGpuImageFileFormat::Jpg;
        return true;
    }
    // TGA has no signature: a colour-map flag of 0 or 1, a known image type
    // (colour-mapped, true-colour or grey, raw or run-length) and a known depth.
    if (size >= 18 && p[1] <= 1 && (p[2] & ~8u) >= 1 && (p[2] & ~8u) <= 3 &&
        (p[16] == 8 || p[16] == 15 || p[16] == 16 || p[16] == 24 || p[16] == 32)) {
        *format = GxGpuImageFileFormat::Tga;
        return true;
    }
    return false;
}

// Whether a BMP holds the pixel rows its header declares. stb_image fills the
// rows a cut file lacks, so 54 bytes could stand for a picture of 256 MiB.
bool BmpHoldsItsPixels(const uint8_t* p, size_t size) {
    // 26 bytes are the 14-byte file header and the shortest picture header, the 12-byte one with
    // 16-bit sizes. The longer headers are tested again below.
    if (size < 26) return false;
    const uint64_t offset = Le32(p + 10);
    const uint32_t headerSize = Le32(p + 14);
    uint64_t width = 0;
    uint64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le16(p + 18);
        height = Le16(p + 20);
        bits = Le16(p + 24);
    } else {
        // The last field read is the compression code at bytes 30 to 33.
        if (size < 34) return false;
        const auto w = static_cast<int32_t>(Le32(p + 18));
        const auto h = static_cast<int32_t>(Le32(p + 22));
        // A negative height is valid and means that the rows run from top to bottom, so its size
        // counts. Negating in 64 bits keeps the smallest int32_t correct: it becomes 2147483648. A
        // negative width counts as no pixels.
        width = w < 0 ? 0 : static_cast<uint64_t>(w);
        height =
            h < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(h)) : static_cast<uint64_t>(h);
        bits = Le16(p + 28);
        compression = Le32(p + 30);
    }
    // Raw rows or bit-field masks only: stb_image reads any other code as raw
    // rows too (a run-length one it refuses itself).
    if (compression != 0 && compression != 3 && compression != 6) return false;
    // Each row is padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits, (72 +
    // 31) / 32 = 3 words, so 12 bytes.
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    // The padding of the last row is required as well; a file that ends right after its last pixel
    // can be refused.
    return offset + stride * height <= size;
}

// Whether a TGA holds the pixels its header declares, walking the packets of a
// run-length one (stb_image reads zeros past the end of a cut file).
bool TgaHoldsItsPixels(const uint8_t* p, size_t size) {
    // Bits per pixel rounded up to whole bytes, so 15 gives 2. In a colour-mapped file this is the
    // size of an index, not of a colour.
    const uint64_t pixelBytes = (uint64_t{p[16]} + 7) / 8;
    // The colour map lies between the header and the pixels and has to be skipped: 256 entries of
    // 24 bits take 768 bytes. Byte 7, the entry size, is rounded up like the pixel size.
    const uint64_t mapBytes = p[1] ? uint64_t{Le16(p + 5)} * ((uint64_t{p[7]} + 7) / 8) : 0;
    // The pixels start after the 18-byte header, a free text whose length is byte 0, and the
    // colour map.
    uint64_t at = 18 + uint64_t{p[0]} + mapBytes;
    const uint64_t pixels = uint64_t{Le16(p + 12)} * Le16(p + 14);
    // Bit 3 of the image type marks run-length packets. Without it the pixels are plain and one
    // comparison settles the matter.
    if ((p[2] & 8) == 0) return at + pixels * pixelBytes <= size;
    // Every packet covers at least one pixel, so the loop ends. The last packet may cover more
    // than the picture has left, which is accepted.
    for (uint64_t covered = 0; covered < pixels;) {
        if (at >= size) return false;
        const uint8_t packet = p[at++];
        // The low seven bits hold the count less one, giving 1 to 128. With the high bit set one
        // stored pixel is repeated: 0x82 covers three pixels with the bytes of one, while 0x02 is
        // followed by three pixels.
        const uint64_t count = (packet & 0x7Fu) + 1u;
        at += (packet & 0x80) ? pixelBytes : count * pixelBytes;
        if (at > size) return false;
        covered += count;
    }
    return true;
}

// The header of a picture stb_image reads: its format, size and channels.
struct StbHeader {
    GxGpuImageFileFormat format = GxGpuImageFileFormat::Bmp;
    int width = 0;
    int height = 0;
    // The number stored in the file, not in the decoded pixels: DecodeStb asks for four whatever
    // this says. GxGpuGetImageInfoFromMemory uses it to tell whether the picture has alpha.
    int channels = 0;
};

// False for a file of another format, a damaged header, or one too large to
// hand to stb_image.
bool ReadStbHeader(const uint8_t* p, size_t size, StbHeader& header) {
    // The order of the three tests counts. The size must fit the int that stb_image takes, and
    // StbFormatOf must accept the file before stb_image sees it, since stb_image would also take
    // formats this layer refuses.
    return size <= static_cast<size_t>(INT32_MAX) && StbFormatOf(p, size, &header.format) &&
           stbi_info_from_memory(p, static_cast<int>(size), &header.width, &header.height, &header.channels);
}

GxGpuResult DecodeStb(const uint8_t* p, size_t size, GxGpuImage* image) {
    StbHeader header;
    // The size limit is checked on the header alone, so a small file declaring a huge picture is
    // turned away before stb_image allocates memory for it.
    if (!ReadStbHeader(p, size, header) ||
        !SizeAllowed(static_cast<uint64_t>(header.width), static_cast<uint64_t>(header.height)))
        return kGxGpuErrInvalidData;
    const GxGpuImageFileFormat format = header.format;
    int width = header.width;
    int height = header.height;
    int channels = header.channels;
    if ((format == GxGpuImageFileFormat::Bmp && !BmpHoldsItsPixels(p, size)) ||
        (format == GxGpuImageFileFormat::Tga && !TgaHoldsItsPixels(p, size)))
        return kGxGpuErrInvalidData;
    // Four channels are requested for every file: stb_image repeats a grey value over the three
    // colours and sets a missing alpha to 255. The buffer belongs to stb_image and is given back
    // once the pixels are copied.
    stbi_uc* rgba = stbi_load_from_memory(p, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) return kGxGpuErrInvalidData;
    image->width = static_cast<uint32_t>(width);
    image->height = static_cast<uint32_t>(height);
    image->pixels.resize(size_t{image->width} * image->height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const stbi_uc* q = rgba + i * 4;
        // stb_image delivers the bytes as red, green, blue, alpha; the image type used here keeps
        // alpha in the top byte, then red, green and blue.
        image->pixels[i] = (uint32_t{q[3]} << 24) | (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | q[2];
    }
    stbi_image_free(rgba);
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Resizing

uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    return out;
}

// A rectangle of the image resampled to width x height.
void Resample(const GxGpuImage& src, const GxGpuRect& from, uint32_t width, uint32_t height, uint32_t filter,
              std::vector<uint32_t>& out) {
    // `from` must be non-empty and inside the image. Nothing here checks it: FillSurface does so
    // with RectInside, and FillLevels passes the whole picture.
    const int32_t sw = from.right - from.left;
    const int32_t sh = from.bottom - from.top;
    // Coordinates count from the corner of `from`. They are clamped to its edge, so a filter never
    // mixes in pixels that lie outside the chosen rectangle.
    const auto at = [&](int32_t x, int32_t y) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return src.pixels[size_t(from.top + y) * src.width + size_t(from.left + x)];
    };
    if (sw == static_cast<int32_t>(width) && sh == static_cast<int32_t>(height)) {
        // Every filter gives each pixel back unchanged at the same size: rows
        // are copied, into a buffer not cleared first (a full-screen picture
        // at load would be written twice).
        out.clear();
        out.reserve(size_t{width} * height);
        for (uint32_t y = 0; y < height; ++y) {
            const auto row = src.pixels.begin() +
                             static_cast<std::ptrdiff_t>(
                                 size_t(from.top + static_cast<int32_t>(y)) * src.width + size_t(from.left));
            out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(width));
        }
        return;
    }
    // The zeros show only with the unfiltered kind below, where output the source does not reach
    // stays transparent black.
    out.assign(size_t{width} * height, 0);
    // The low byte selects the kind of filter; the bits above it are ignored.
    const uint32_t kind = filter & 0xFF;
    // No scaling: the source is placed in the top-left corner and cut off or padded. A 3x3 source
    // in a 2x4 output loses its third column and leaves the fourth row clear.
    if (kind == kGxGpuImageFilterNone) {
        for (uint32_t y = 0; y < height && static_cast<int32_t>(y) < sh; ++y)
            for (uint32_t x = 0; x < width && static_cast<int32_t>(x) < sw; ++x)
                out[size_t{y} * width + x] = at(static_cast<int32_t>(x), static_cast<int32_t>(y));
        return;
    }
    const float sx = static_cast<float>(sw) / static_cast<float>(width);
    const float sy = static_cast<float>(sh) / static_cast<float>(height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Pixel centres are mapped, not corners, so the result does not shift. Shrinking 4
            // pixels to 2 gives `sx` = 2 and positions 0.5 and 2.5, each midway between two source
            // pixels.
            const float fx = (static_cast<float>(x) + 0.5f) * sx - 0.5f;
            const float fy = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
            uint32_t value;
            if (kind == kGxGpuImageFilterPoint ||
                (sw == static_cast<int32_t>(width) && sh == static_cast<int32_t>(height))) {
                // Adding 0.5 and cutting off finds the source pixel that contains the output
                // pixel's centre: when 4 pixels shrink to 2, these are pixels 1 and 3.
                value = at(static_cast<int32_t>(fx + 0.5f), static_cast<int32_t>(fy + 0.5f));
            } else {
                // Each kind other than none and point blends the four nearest pixels. std::floor
                // is needed because positions can be negative when enlarging: 2 pixels to 4 starts
                // at -0.25, which must give -1 with weight 0.75. A plain cast would give 0 and a
                // negative weight.
                const int32_t x0 = static_cast<int32_t>(std::floor(fx));
                const int32_t y0 = static_cast<int32_t>(std::floor(fy));
                const float tx = fx - static_cast<float>(x0);
                const float ty = fy - static_cast<float>(y0);
                value = Lerp(Lerp(at(x0, y0), at(x0 + 1, y0), tx),
                             Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
            }
            out[size_t{y} * width + x] = value;
        }
    }
}

// The next mip level: each pixel the average of a 2x2 block.
void HalveInto(const std::vector<uint32_t>& in, uint32_t width, uint32_t height, std::vector<uint32_t>& out) {
    // A side stops at 1 while the other goes on halving, so 4x1 becomes 2x1 and then 1x1.
    // FillLevels shrinks its own sizes by the same rule, and the two must agree.
    const uint32_t w = std::max(width / 2, 1u);
    const uint32_t h = std::max(height / 2, 1u);
    out.assign(size_t{w} * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // When a side is already 1 both samples fall on the same pixel, which then counts
            // twice. Without the clamp the second one would be read past the row or the buffer.
            const uint32_t x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const uint32_t y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
            const uint32_t p[4] = {in[size_t{y0} * width + x0], in[size_t{y0} * width + x1],
                                   in[size_t{y1} * width + x0], in[size_t{y1} * width + x1]};
            uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                // Adding 2 before dividing by 4 rounds to nearest: 1, 2, 2 and 2 add up to 7 and
                // give 2, not 1.
                v |= ((sum + 2) / 4) << shift;
            }
            out[size_t{y} * w + x] = v;
        }
    }
}

// The default is right only for the 16-bit formats, so the result has no meaning until
// GxGpuWritePixel or GxGpuReadPixel has accepted the format. A format of another size added to
// those two needs a case here as well.
uint32_t PixelBytes(GxGpuFormat format) {
    switch (format) {
        case F::A8:
        case F::L8:
            return 1;
        case F::A8R8G8B8:
        case F::X8R8G8B8:
            return 4;
        default:
            return 2;
    }
}

// Writes width x height pixels into a locked rectangle.
// `stride` pixels from one row of `pixels` to the next.
bool WritePixels(GxGpuFormat format, const GxGpuLockedRect& locked, const uint32_t* pixels, size_t stride,
                 uint32_t width, uint32_t height) {
    // One pixel is written to a scratch buffer to learn whether the format is supported, so a
    // refusal comes before the locked memory is touched and the loop can ignore the return value.
    uint32_t probe = 0;
    uint8_t scratch[8];
    if (!GxGpuWritePixel(format, probe, scratch)) return false;
    const uint32_t bytes = PixelBytes(format);
    // 32-bit pixels are stored as they are.
    const bool asIs = format == F::A8R8G8B8 || format == F::X8R8G8B8;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are found through the pitch, which can be larger than the bytes of a row. The
        // offset is computed as a signed number.
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
        if (asIs) {
            // For X8R8G8B8 the unused top byte is stored as it comes; GxGpuReadPixel sets it to
            // 255 when reading.
            std::memcpy(row, pixels + size_t{y} * stride, size_t{width} * 4);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x)
            GxGpuWritePixel(format, pixels[size_t{y} * stride + x], row + x * bytes);
    }
    return true;
}

// A key of 0 switches this off. All 32 bits are compared, so a key with alpha 0 does not match an
// opaque pixel of that colour. It has to run before resampling, which would mix the key colour
// into its neighbours and leave nothing equal to it.
void ApplyColorKey(GxGpuImage& image, GxGpuColor key) {
    if (key == 0) return;
    for (uint32_t& p : image.pixels)
        if (p == key) p = 0;
}

GxGpuRect WholeOf(uint32_t width, uint32_t height) {
    return GxGpuRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// Rows this many at a time go from the decoder into a texture.
constexpr uint32_t kFillBandRows = 64;

// Level 0 of the texture filled with the picture in its top-left corner, the
// decoder's rows written straight in band by band; the rest stays clear.
// Where a texture's picture comes from: a file in memory, or a picture
// decoded already (handed over: the fill changes it in place).
struct PictureSource {
    // Used only while `decoded` is null. The memory is borrowed and must stay valid until the fill
    // is done.
    const void* data = nullptr;
    size_t size = 0;
    // Not owned. When set it takes precedence over `data`.
    GxGpuImage* decoded = nullptr;

    // The picture band by band as GxGpuDecodeImageInBands gives it; a decoded
    // picture is one band.
    GxGpuResult Bands(const GxGpuImageBandSink& sink) const {
        if (!decoded) return GxGpuDecodeImageInBands(data, size, kFillBandRows, sink);
        // An empty picture succeeds without calling the sink, so a sink never sees a band of zero
        // rows from here.
        if (decoded->height == 0) return kGxGpuOk;
        // The sink gets the picture's own pixels and may change them, which is how FillInBands
        // applies the colour key without a copy.
        return sink(0, decoded->height, decoded->width, decoded->pixels.data()) ? kGxGpuOk : kGxGpuErrFail;
    }
    // A decoded picture is moved out, not copied, so this works once per source; a second call
    // would find it without pixels.
    GxGpuResult Whole(GxGpuImage& image) const {
        if (!decoded) return GxGpuDecodeImage(data, size, &image);
        image = std::move(*decoded);
        return kGxGpuOk;
    }
};

GxGpuResult FillInBands(GxGpuTexture* fill, GxGpuFormat format, const PictureSource& source,
                        uint32_t pictureWidth, uint32_t pictureHeight, GxGpuColor colorKey) {
    // The lock is held while the picture is decoded, so the decoder's rows need no buffer of the
    // full picture's size. The caller has checked that the format is supported and that the
    // picture fits into level 0.
    GxGpuSurfaceDesc desc;
    GxGpuResult result = fill->GetLevelDesc(0, &desc);
    if (GxGpuFailed(result)) return result;
    GxGpuLockedRect locked;
    result = fill->LockRect(0, &locked, nullptr, 0);
    if (GxGpuFailed(result)) return result;
    const uint32_t bytes = PixelBytes(format);
    // Only what the picture will not cover is cleared, so no pixel is written twice. In a texture
    // 8 wide with a picture 5 wide, three pixels are cleared from x = 5; rows below the picture
    // are cleared from x = 0.
    for (uint32_t y = 0; y < desc.height; ++y) {
        auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
        const uint32_t from = y < pictureHeight ? pictureWidth : 0;
        if (from < desc.width) std::memset(row + size_t{from} * bytes, 0, size_t{desc.width - from} * bytes);
    }
    result = source.Bands([&](uint32_t top, uint32_t rows, uint32_t width, uint32_t* pixels) {
        // The texture was set up from the header's size. A band that does not match it would land
        // outside the picture's area, so the sink returns false and the fill ends with an error.
        if (width != pictureWidth || top + rows > pictureHeight) return false;
        // The key is compared while the pixels still have 32 bits; after conversion to a 16-bit
        // format different colours could look the same.
        if (colorKey != 0) std::replace(pixels, pixels + size_t{rows} * width, uint32_t{colorKey}, 0u);
        // A copy of the lock with its start moved down to the band's first row. The pitch stays,
        // so WritePixels can count its rows from 0.
        GxGpuLockedRect band = locked;
        band.bits = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(top) * locked.pitch;
        return WritePixels(format, band, pixels, width, width, rows);
    });
    // Reached on success and on failure alike, because the result is only stored above. An early
    // return between the lock and this call would leave the level locked.
    fill->UnlockRect(0);
    return result;
}

// The decoded picture's pixels taken over as level 0's, the colour key
// applied in place; false, the picture keeping its (keyed) pixels, when the
// level cannot take them (see GxGpuTexture::AdoptLevelPixels).
bool AdoptPicture(GxGpuTexture* fill, GxGpuImage& picture, GxGpuColor colorKey) {
    GxGpuSurfaceDesc desc;
    // Adopted pixels keep their row length, so the picture must have exactly the level's size; a
    // smaller one takes the padded path instead.
    if (GxGpuFailed(fill->GetLevelDesc(0, &desc)) || desc.width != picture.width ||
        desc.height != picture.height)
        return false;
    std::vector<uint32_t> pixels = std::move(picture.pixels);
    if (colorKey != 0) std::replace(pixels.begin(), pixels.end(), uint32_t{colorKey}, 0u);
    if (fill->AdoptLevelPixels(0, std::move(pixels))) {
        // Clears the width and height as well, so the picture does not go on declaring pixels it
        // gave away.
        picture = GxGpuImage{};
        return true;
    }
    // The pixels go back so that CreateTextureFrom can still fill the texture from this picture.
    // The key is then applied a second time, which changes nothing, since matching pixels are
    // already 0.
    picture.pixels = std::move(pixels);
    return false;
}

// Every level of the texture from the whole picture, resampled to the
// texture's size and halved for each further level.
GxGpuResult FillLevels(GxGpuTexture* fill, GxGpuFormat format, const PictureSource& source, uint32_t width,
                       uint32_t height, uint32_t filter, GxGpuColor colorKey) {
    GxGpuImage image;
    GxGpuResult result = source.Whole(image);
    if (GxGpuFailed(result)) return result;
    // Done at full size, before the filter blends pixels together.
    ApplyColorKey(image, colorKey);
    std::vector<uint32_t> level;
    Resample(image, WholeOf(image.width, image.height), width, height, filter, level);
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t i = 0; i < fill->GetLevelCount(); ++i) {
        // Each further level is made from the one before it, not from the picture. `level` always
        // holds `w` * `h` pixels: an 8x2 texture goes through 4x1 and 2x1 to 1x1.
        if (i > 0) {
            // A second buffer is needed because HalveInto sizes and clears its output before it
            // reads its input.
            std::vector<uint32_t> next;
            HalveInto(level, w, h, next);
            level.swap(next);
            w = std::max(w / 2, 1u);
            h = std::max(h / 2, 1u);
        }
        GxGpuLockedRect locked;
        result = fill->LockRect(i, &locked, nullptr, 0);
        if (GxGpuFailed(result)) return result;
        WritePixels(format, locked, level.data(), w, w, h);
        fill->UnlockRect(i);
    }
    return kGxGpuOk;
}

// An empty or reversed rectangle is refused too, so a caller may take right - left and bottom -
// top as positive sizes afterwards.
bool RectInside(const GxGpuRect& r, uint32_t width, uint32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<int32_t>(width) && r.bottom <= static_cast<int32_t>(height);
}

// Pixels into a rectangle of a lockable surface of `format`, which the caller
// has checked lies inside it.
GxGpuResult WriteIntoSurface(GxGpuSurface* dest, GxGpuFormat format, const GxGpuRect& to,
                             const uint32_t* pixels, size_t stride) {
    GxGpuLockedRect locked;
    // The lock is made for the rectangle, so `locked.bits` points to its top-left pixel and
    // WritePixels counts from there.
    const GxGpuResult result = dest->LockRect(&locked, &to, 0);
    if (GxGpuFailed(result)) return result;
    // The outcome is kept until after the unlock, so an unsupported format does not leave the
    // surface locked.
    const bool ok = WritePixels(format, locked, pixels, stride, static_cast<uint32_t>(to.right - to.left),
                                static_cast<uint32_t>(to.bottom - to.top));
    dest->UnlockRect();
    return ok ? kGxGpuOk : kGxGpuErrWrongTextureFormat;
}

// The picture into a rectangle of a lockable surface.
GxGpuResult FillSurface(GxGpuSurface* dest, const GxGpuRect* destRect, const GxGpuImage& image,
                        const GxGpuRect* sourceRect, uint32_t filter) {
    GxGpuSurfaceDesc desc;
    if (!dest || GxGpuFailed(dest->GetDesc(&desc))) return kGxGpuErrInvalidCall;
    const GxGpuRect to = destRect ? *destRect : WholeOf(desc.width, desc.height);
    const GxGpuRect from = sourceRect ? *sourceRect : WholeOf(image.width, image.height);
    // This is the only bounds check on both rectangles: Resample and the direct pointer below
    // trust them.
    if (!RectInside(to, desc.width, desc.height) || !RectInside(from, image.width, image.height))
        return kGxGpuErrInvalidCall;
    const uint32_t width = static_cast<uint32_t>(to.right - to.left);
    const uint32_t height = static_cast<uint32_t>(to.bottom - to.top);
    // At the same size every filter gives the pixels back as they are: they
    // go from the picture straight into the surface, with no copy between.
    const bool sameSize = from.right - from.left == static_cast<int32_t>(width) &&
                          from.bottom - from.top == static_cast<int32_t>(height);
    std::vector<uint32_t> resampled;
    if (!sameSize) Resample(image, from, width, height, filter, resampled);
    // Without resampling the pointer goes to the first pixel of the rectangle inside the picture,
    // so a row's successor lies a full picture width further on, not the rectangle's width.
    // `stride` has to be chosen to match.
    const uint32_t* pixels = sameSize
                                 ? image.pixels.data() + size_t(from.top) * image.width + size_t(from.left)
                                 : resampled.data();
    const size_t stride = sameSize ? image.width : width;
    return WriteIntoSurface(dest, desc.format, to, pixels, stride);
}

// A rectangle of a lockable surface (null: all of it) as 32-bit pixels. Only
// the rectangle is read: a texture filled tile by tile from one large
// surface reads each of its pixels once, not once per tile.
GxGpuResult ReadSurface(GxGpuSurface* surface, const GxGpuRect* rect, GxGpuImage* image) {
    GxGpuSurfaceDesc desc;
    if (!surface || GxGpuFailed(surface->GetDesc(&desc))) return kGxGpuErrInvalidCall;
    const GxGpuRect from = rect ? *rect : WholeOf(desc.width, desc.height);
    if (!RectInside(from, desc.width, desc.height)) return kGxGpuErrInvalidCall;
    image->width = static_cast<uint32_t>(from.right - from.left);
    image->height = static_cast<uint32_t>(from.bottom - from.top);
    image->pixels.resize(size_t{image->width} * image->height);
    GxGpuLockedRect locked;
    // The whole surface is locked, so the rectangle's corner is added by hand to each row and
    // pixel address. WriteIntoSurface does the opposite and locks just its rectangle.
    const GxGpuResult result = surface->LockRect(&locked, nullptr, kGxGpuLockReadOnly);
    if (GxGpuFailed(result)) return result;
    const uint32_t bytes = PixelBytes(desc.format);
    bool readable = true;
    // `readable` ends both loops at the first refused pixel. An unsupported format is thus found
    // at the very first one, and the surface is still unlocked before the error is returned.
    for (uint32_t y = 0; y < image->height && readable; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) +
                             static_cast<ptrdiff_t>(y + static_cast<uint32_t>(from.top)) * locked.pitch;
        for (uint32_t x = 0; x < image->width && readable; ++x)
            readable = GxGpuReadPixel(desc.format, row + (x + static_cast<uint32_t>(from.left)) * bytes,
                                      &image->pixels[size_t{y} * image->width + x]);
    }
    surface->UnlockRect();
    return readable ? kGxGpuOk : kGxGpuErrWrongTextureFormat;
}

}  // namespace

// ---------------------------------------------------------------------------

bool GxGpuWritePixel(GxGpuFormat format, uint32_t argb, void* out) {
    // Narrower channels keep their high bits, with no rounding. In R5G6B5 the colour 0xFFFF8040
    // has red 31, green 32 and blue 8, which makes 0xFC08.
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint16_t v16 = 0;
    switch (format) {
        case F::A8R8G8B8:
        case F::X8R8G8B8:
            // Copied bytewise, since `out` is an address inside a row and need not be aligned.
            std::memcpy(out, &argb, 4);
            return true;
        case F::A4R4G4B4:
        case F::X4R4G4B4:
            // The X format gets the alpha bits as well; GxGpuReadPixel ignores them and reports
            // 255.
            v16 = static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        case F::R5G6B5:
            v16 = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case F::X1R5G5B5:
        case F::A1R5G5B5:
            // One bit is left for alpha: values from 128 upwards set it.
            v16 = static_cast<uint16_t>(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case F::A8:
            *static_cast<uint8_t*>(out) = static_cast<uint8_t>(a);
            return true;
        // The weights favour green, as the eye does, and add up to 256, so white stays 255 after
        // the shift by 8.
        case F::L8:
            *static_cast<uint8_t*>(out) = static_cast<uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
            return true;
        default:
            // `out` is left untouched. WritePixels and CreateTextureFrom rely on this answer to
            // test whether a format is supported.
            return false;
    }
    std::memcpy(out, &v16, 2);
    return true;
}

bool GxGpuReadPixel(GxGpuFormat format, const void* in, uint32_t* argb) {
    uint16_t v = 0;
    // Stretches a field of `bits` bits to 0 to 255, rounding down. What GxGpuWritePixel cut off
    // does not come back: a red of 128 is stored in 5 bits as 16 and read as 131.
    const auto expand = [](uint32_t value, uint32_t bits) { return value * 255 / ((1u << bits) - 1); };
    switch (format) {
        case F::A8R8G8B8:
            std::memcpy(argb, in, 4);
            return true;
        case F::X8R8G8B8:
            std::memcpy(argb, in, 4);
            *argb |= 0xFF000000u;
            return true;
        case F::A4R4G4B4:
        case F::X4R4G4B4: {
            std::memcpy(&v, in, 2);
            // A 4-bit value times 17 covers 0 to 255 exactly, so 15 becomes 255.
            const uint32_t a = format == F::X4R4G4B4 ? 255 : ((v >> 12) & 15) * 17;
            *argb =
                (a << 24) | ((((v >> 8) & 15) * 17) << 16) | ((((v >> 4) & 15) * 17) << 8) | ((v & 15) * 17);
            return true;
        }
        case F::R5G6B5:
            std::memcpy(&v, in, 2);
            *argb = 0xFF000000u | (expand((v >> 11) & 31, 5) << 16) | (expand((v >> 5) & 63, 6) << 8) |
                    expand(v & 31, 5);
            return true;
        case F::X1R5G5B5:
        case F::A1R5G5B5: {
            std::memcpy(&v, in, 2);
            // The X format is opaque whatever its top bit holds; in the A format that bit means
            // 255 or 0.
            const uint32_t a = format == F::X1R5G5B5 || (v & 0x8000) ? 255 : 0;
            *argb = (a << 24) | (expand((v >> 10) & 31, 5) << 16) | (expand((v >> 5) & 31, 5) << 8) |
                    expand(v & 31, 5);
            return true;
        }
        // Only alpha is stored, so the colour comes back as black.
        case F::A8:
            *argb = uint32_t{*static_cast<const uint8_t*>(in)} << 24;
            return true;
        case F::L8: {
            const uint32_t l = *static_cast<const uint8_t*>(in);
            *argb = 0xFF000000u | (l << 16) | (l << 8) | l;
            return true;
        }
        default:
            return false;
    }
}

// Reads headers only, decodes nothing and sets no limit on the size; callers that go on to
// allocate use SizeAllowed. `info` is reset first, so after a failure it holds no values from an
// earlier call.
GxGpuResult GxGpuGetImageInfoFromMemory(const void* data, size_t size, GxGpuImageInfo* info) {
    if (!info) return kGxGpuErrInvalidCall;
    *info = GxGpuImageInfo{};
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size == 0) return kGxGpuErrInvalidData;
    if (IsPng(p, size)) {
        // The eight signature bytes, the first chunk's length and type, and the two sizes at bytes
        // 16 and 20 make 24.
        if (size < 24) return kGxGpuErrInvalidData;
        info->width = Be32(p + 16);
        info->height = Be32(p + 20);
        info->format = F::A8R8G8B8;
        info->fileFormat = GxGpuImageFileFormat::Png;
        return kGxGpuOk;
    }
    if (IsDds(p, size)) {
        if (size < kDdsHeaderSize) return kGxGpuErrInvalidData;
        const DdsHeader h = ReadDdsHeader(p);
        info->width = h.width;
        info->height = h.height;
        info->depth = h.depth;
        // Files with no further levels may store 0, which counts as the one level they have.
        info->mipLevels = std::max(h.mipCount, 1u);
        // The code is passed on as found, even one that DecodeDds will refuse. Uncompressed files
        // are reported as 32-bit with alpha, the form they are decoded to, not by their stored
        // depth.
        info->format = (h.pfFlags & kDdsFourCC) ? static_cast<F>(h.fourCC) : F::A8R8G8B8;
        info->fileFormat = GxGpuImageFileFormat::Dds;
        return kGxGpuOk;
    }
    StbHeader header;
    if (!ReadStbHeader(p, size, header)) return kGxGpuErrInvalidData;
    info->width = static_cast<uint32_t>(header.width);
    info->height = static_cast<uint32_t>(header.height);
    // Two channels are grey with alpha and four are colour with alpha; one and three have none.
    info->format = header.channels == 4 || header.channels == 2 ? F::A8R8G8B8 : F::X8R8G8B8;
    info->fileFormat = header.format;
    return kGxGpuOk;
}

GxGpuResult GxGpuDecodeImage(const void* data, size_t size, GxGpuImage* image, GxGpuImageInfo* info) {
    if (!image) return kGxGpuErrInvalidCall;
    *image = GxGpuImage{};
    GxGpuImageInfo local;
    // The caller's `info` is filled directly when given, so it keeps the header even if the
    // decoding fails afterwards.
    GxGpuImageInfo& header = info ? *info : local;
    GxGpuResult result = GxGpuGetImageInfoFromMemory(data, size, &header);
    if (GxGpuFailed(result)) return result;
    // Guards all decoders at once, before any of them allocates memory for the pixels.
    if (!SizeAllowed(header.width, header.height)) return kGxGpuErrInvalidData;
    const auto* p = static_cast<const uint8_t*>(data);
    switch (header.fileFormat) {
        case GxGpuImageFileFormat::Png:
            result = GxGpuReadPng(p, size, image) ? kGxGpuOk : kGxGpuErrInvalidData;
            break;
        case GxGpuImageFileFormat::Dds:
            result = DecodeDds(p, size, image);
            break;
        default:
            result = DecodeStb(p, size, image);
            break;
    }
    // A decoder may have set the size or some pixels before it failed; callers get an empty image
    // instead of half a picture.
    if (GxGpuFailed(result)) *image = GxGpuImage{};
    return result;
}

GxGpuResult GxGpuDecodeImageInBands(const void* data, size_t size, uint32_t bandRows,
                                    const GxGpuImageBandSink& sink) {
    if (bandRows == 0 || !sink) return kGxGpuErrInvalidCall;
    GxGpuImageInfo header;
    GxGpuResult result = GxGpuGetImageInfoFromMemory(data, size, &header);
    if (GxGpuFailed(result)) return result;
    if (!SizeAllowed(header.width, header.height)) return kGxGpuErrInvalidData;
    // The IHDR chunk's interlace method, the byte after its filter method.
    constexpr size_t kPngInterlaceByte = 28;
    const auto* p = static_cast<const uint8_t*>(data);
    // Byte 28 is 0 when the rows are stored in order. Interlaced files spread each row over
    // several passes, so no band is complete before the end and the picture is decoded whole
    // below. The size test comes first so that the byte can be read.
    if (header.fileFormat == GxGpuImageFileFormat::Png && size > kPngInterlaceByte &&
        p[kPngInterlaceByte] == 0)
        return GxGpuReadPngInBands(data, size, bandRows, sink);
    GxGpuImage image;
    result = GxGpuDecodeImage(data, size, &image);
    if (GxGpuFailed(result)) return result;
    // The last band takes what is left: 150 rows in bands of 64 come as 64, 64 and 22. When the
    // sink returns false the rest is dropped, but the bands it already took stay delivered.
    for (uint32_t top = 0; top < image.height; top += bandRows) {
        const uint32_t rows = std::min(bandRows, image.height - top);
        if (!sink(top, rows, image.width, image.pixels.data() + size_t{top} * image.width))
            return kGxGpuErrFail;
    }
    return kGxGpuOk;
}

namespace {

GxGpuResult CreateTextureFrom(GxGpuDevice* device, const PictureSource& source, const GxGpuImageInfo& header,
                              uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                              GxGpuFormat format, GxGpuPool pool, uint32_t filter, GxGpuColor colorKey,
                              GxGpuTexture** texture) {
    if (!SizeAllowed(header.width, header.height)) return kGxGpuErrInvalidData;
    // A zero size means the picture's own, side by side: giving only a width keeps the picture's
    // height and does not preserve its proportions.
    if (width == 0) width = header.width;
    if (height == 0) height = header.height;
    if (format == F::Unknown) format = F::A8R8G8B8;
    uint8_t probe[8];
    // Tested before any texture is created. It also makes PixelBytes valid for this format in the
    // fill functions.
    if (!GxGpuWritePixel(format, 0, probe)) return kGxGpuErrWrongTextureFormat;
    if (filter == kGxGpuImageFilterDefault) filter = kGxGpuImageFilterTriangle;

    // A texture the CPU cannot lock is filled through a system-memory copy.
    const bool staged = pool == GxGpuPool::Default && (usage & kGxGpuUsageDynamic) == 0;
    // Both textures are held by references that let go on each early return, so a failed fill
    // leaves nothing behind; only success detaches the target and hands it to the caller.
    GxGpuRef<GxGpuTexture> target;
    GxGpuResult result = device->CreateTexture(width, height, mipLevels, usage, format, pool, target.Out());
    if (GxGpuFailed(result)) return result;
    GxGpuRef<GxGpuTexture> staging;
    if (staged) {
        // The level count is taken from the target as created, not from `mipLevels`, so that both
        // textures have the same levels when UpdateTexture copies one to the other.
        result = device->CreateTexture(width, height, target->GetLevelCount(), 0, format,
                                       GxGpuPool::SystemMem, staging.Out());
        if (GxGpuFailed(result)) return result;
    }
    GxGpuTexture* fill = staged ? staging.Get() : target.Get();
    // One level showing the picture at its own size (unfiltered, in the
    // top-left corner of a larger texture) is decoded straight into the
    // texture; else the whole picture is decoded and resampled level by level.
    const bool asItIs = width == header.width && height == header.height;
    const bool padded =
        (filter & 0xFF) == kGxGpuImageFilterNone && width >= header.width && height >= header.height;
    // A picture decoded whole already, of the texture's size and 32-bit
    // format: its pixels become the texture's copy as they are.
    const bool adopted = fill->GetLevelCount() == 1 && asItIs && source.decoded &&
                         (format == F::A8R8G8B8 || format == F::X8R8G8B8) &&
                         AdoptPicture(fill, *source.decoded, colorKey);
    // AdoptPicture stands last in the condition above because it moves pixels: it must not run
    // unless all the other tests hold. When it refuses, the picture is intact and the band path
    // takes over, as the size matches.
    if (adopted) {
        // The texture holds the pixels.
    } else if (fill->GetLevelCount() == 1 && (asItIs || padded)) {
        result = FillInBands(fill, format, source, header.width, header.height, colorKey);
        if (GxGpuFailed(result)) return result;
    } else {
        result = FillLevels(fill, format, source, width, height, filter, colorKey);
        if (GxGpuFailed(result)) return result;
    }
    // The copy to the target comes after every level is written and unlocked.
    if (staged) {
        result = device->UpdateTexture(staging.Get(), target.Get());
        if (GxGpuFailed(result)) return result;
    }
    *texture = target.Detach();
    return kGxGpuOk;
}

}  // namespace

// The unnamed parameter is accepted and ignored. `info` is written even when the header cannot be
// read, and then holds the cleared values.
GxGpuResult GxGpuCreateTextureFromFileInMemory(GxGpuDevice* device, const void* data, size_t size,
                                               uint32_t width, uint32_t height, uint32_t mipLevels,
                                               uint32_t usage, GxGpuFormat format, GxGpuPool pool,
                                               uint32_t filter, uint32_t, GxGpuColor colorKey,
                                               GxGpuImageInfo* info, GxGpuTexture** texture) {
    if (!device || !texture) return kGxGpuErrInvalidCall;
    *texture = nullptr;
    GxGpuImageInfo header;
    GxGpuResult result = GxGpuGetImageInfoFromMemory(data, size, &header);
    if (info) *info = header;
    if (GxGpuFailed(result)) return result;
    return CreateTextureFrom(device, PictureSource{data, size, nullptr}, header, width, height, mipLevels,
                             usage, format, pool, filter, colorKey, texture);
}

GxGpuResult GxGpuCreateTextureFromImage(GxGpuDevice* device, GxGpuImage&& image, uint32_t width,
                                        uint32_t height, uint32_t mipLevels, uint32_t usage,
                                        GxGpuFormat format, GxGpuPool pool, uint32_t filter,
                                        GxGpuColor colorKey, GxGpuTexture** texture) {
    if (!device || !texture) return kGxGpuErrInvalidCall;
    *texture = nullptr;
    // The fill functions index the pixels by width and height alone, so a mismatch would read out
    // of bounds. An empty picture passes this test and is refused by SizeAllowed in
    // CreateTextureFrom.
    if (image.pixels.size() != size_t{image.width} * image.height) return kGxGpuErrInvalidCall;
    // Only the size is set, because CreateTextureFrom reads nothing else from the header.
    GxGpuImageInfo header;
    header.width = image.width;
    header.height = image.height;
    return CreateTextureFrom(device, PictureSource{nullptr, 0, &image}, header, width, height, mipLevels,
                             usage, format, pool, filter, colorKey, texture);
}

GxGpuResult GxGpuLoadSurfaceFromFileInMemory(GxGpuSurface* dest, const GxGpuRect* destRect, const void* data,
                                             size_t size, const GxGpuRect* sourceRect, uint32_t filter,
                                             GxGpuColor colorKey, GxGpuImageInfo* info) {
    GxGpuImage image;
    GxGpuImageInfo header;
    GxGpuResult result = GxGpuDecodeImage(data, size, &image, &header);
    if (info) *info = header;
    if (GxGpuFailed(result)) return result;
    // The key is applied to the whole picture before `sourceRect` is cut out and scaled, so key
    // pixels do not bleed into their neighbours.
    ApplyColorKey(image, colorKey);
    if (filter == kGxGpuImageFilterDefault) filter = kGxGpuImageFilterTriangle;
    return FillSurface(dest, destRect, image, sourceRect, filter);
}

GxGpuResult GxGpuLoadSurfaceFromPixels(GxGpuSurface* dest, uint32_t x, uint32_t y, uint32_t width,
                                       uint32_t height, const uint32_t* pixels, size_t stride) {
    GxGpuSurfaceDesc desc;
    if (!dest || !pixels || GxGpuFailed(dest->GetDesc(&desc))) return kGxGpuErrInvalidCall;
    // A sum that wraps round ends up left of `x`, and RectInside then refuses the rectangle as
    // reversed: x = 10 with a width of 0xFFFFFFFC gives a right edge of 6.
    const GxGpuRect to{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                       static_cast<int32_t>(y + height)};
    // A stride below the width would make rows overlap in the source. A zero width or height is
    // refused as an empty rectangle.
    if (x > desc.width || y > desc.height || !RectInside(to, desc.width, desc.height) || stride < width)
        return kGxGpuErrInvalidCall;
    return WriteIntoSurface(dest, desc.format, to, pixels, stride);
}

GxGpuResult GxGpuLoadSurfaceFromSurface(GxGpuSurface* dest, const GxGpuRect* destRect, GxGpuSurface* source,
                                        const GxGpuRect* sourceRect, uint32_t filter, GxGpuColor colorKey) {
    GxGpuImage image;
    // The source is copied out and unlocked before the destination is locked, so both may be the
    // same surface, even with overlapping rectangles.
    const GxGpuResult result = ReadSurface(source, sourceRect, &image);
    if (GxGpuFailed(result)) return result;
    ApplyColorKey(image, colorKey);
    if (filter == kGxGpuImageFilterDefault) filter = kGxGpuImageFilterTriangle;
    // No source rectangle is passed on: `image` already holds only that part, counted from 0.
    return FillSurface(dest, destRect, image, nullptr, filter);
}

GxGpuResult GxGpuSaveSurfaceToPngFile(GxWStringView path, GxGpuSurface* surface) {
    GxGpuImage image;
    // The surface is turned into 32-bit pixels first, so each format GxGpuReadPixel knows can be
    // saved; others give the wrong-format error and no file is written.
    const GxGpuResult result = ReadSurface(surface, nullptr, &image);
    if (GxGpuFailed(result)) return result;
    return GxGpuWritePngFile(path, image.width, image.height, image.pixels.data()) ? kGxGpuOk : kGxGpuErrFail;
}

GxGpuResult GxGpuSaveTextureToPngFile(GxWStringView path, GxGpuTexture* texture) {
    if (!texture) return kGxGpuErrInvalidCall;
    // Holds the surface of level 0 until the file is written and releases it on return; smaller
    // levels are not saved.
    GxGpuRef<GxGpuSurface> level;
    const GxGpuResult result = texture->GetSurfaceLevel(0, level.Out());
    if (GxGpuFailed(result)) return result;
    return GxGpuSaveSurfaceToPngFile(path, level.Get());
}

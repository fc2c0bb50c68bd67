// Image files: information, decoding of every supported kind, bad input, the
// loads into textures and surfaces, and PNG saving.
#include "platform/gpu/gpu_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/platform/gpu_test_device.h"
#include "support/platform/temp_folder.h"

namespace {

using F = GxGpuFormat;

// The input of MakePng. Every row must take the same number of bytes, because the stride is
// derived as rows.size() / height, and `rows` must hold whole rows for the given width, colour
// type and depth, since libpng reads as many bytes as those imply. `interlace` comes last with a
// default, so an initializer can leave it out.
struct PngPicture {
    uint32_t width;
    uint32_t height;
    int colorType;
    int bitDepth;
    // A row is rounded up to whole bytes: three 1-bit grey pixels take one byte, and one 16-bit
    // RGB pixel takes six, high byte first.
    std::vector<uint8_t> rows;  // packed rows as libpng takes them
    std::vector<png_color> palette;
    // Alpha by palette index. It may be shorter than the palette; the entries past its end are
    // opaque.
    std::vector<uint8_t> trns;
    int interlace = PNG_INTERLACE_NONE;
};

// libpng's write callback. The io pointer is the std::string that MakePng registers with
// png_set_write_fn, so the pieces of the file gather there in order.
void Append(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), count);
}

// Encodes the picture in memory with libpng itself, so the reader is tested against files it had
// no part in making. The result is an empty string when libpng reports an error.
std::string MakePng(const PngPicture& picture) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, from any of the calls below, so the two
    // structures are freed in this branch as well as at the normal end.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixels; the same holds for the transparency below.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.trns.empty())
        png_set_tRNS(png, info, picture.trns.data(), static_cast<int>(picture.trns.size()), nullptr);
    png_write_info(png, info);
    const size_t stride = picture.rows.size() / picture.height;
    // One pass for a plain picture, seven for Adam7. In each pass libpng takes the full set of
    // rows and picks the pixels belonging to that pass, hence the two nested loops over the same
    // data.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < picture.height; ++y)
            png_write_row(png, const_cast<png_bytep>(picture.rows.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(GpuImage, PngDecodesEveryColourTypeToBgraWithAlpha) {
    // Worked values: RGBA 10, 20, 30, 40 is 0A, 14, 1E, 28 in hex, so 0x280A141E; the second pixel
    // keeps its colour although its alpha is 0. The palette's single alpha 128 covers index 0 and
    // leaves index 1 opaque. Of the 16-bit sample 0x1234 the high byte 0x12 stays. The grey byte
    // 0xA0 begins with the bits 1, 0, 1: white, black, white.
    const struct {
        const char* what;
        PngPicture picture;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"RGBA",
         {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40, 250, 251, 252, 0}, {}, {}},
         {0x280A141E, 0x00FAFBFC}},
        {"RGB gets alpha 255", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}, {}}, {0xFF010203}},
        {"palette with transparency",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{255, 0, 0}, {0, 0, 255}}, {128}},
         {0x80FF0000, 0xFF0000FF}},
        {"16-bit stripped to 8",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {}, {}},
         {0xFF12569A}},
        {"1-bit grey", {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}, {}, {}}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {77, 200}, {}, {}}, {0xC84D4D4D}},
    };
    for (const auto& c : cases) {
        const std::string bytes = MakePng(c.picture);
        ASSERT_FALSE(bytes.empty()) << c.what;
        GxGpuImage image;
        ASSERT_TRUE(GxGpuReadPng(bytes.data(), bytes.size(), &image)) << c.what;
        EXPECT_EQ(image.width, c.picture.width) << c.what;
        EXPECT_EQ(image.pixels, c.pixels) << c.what;
        // The information must agree with the decode about the same bytes, although it is read
        // without decoding the pixels.
        GxGpuImageInfo info;
        ASSERT_EQ(kGxGpuOk, GxGpuGetImageInfoFromMemory(bytes.data(), bytes.size(), &info));
        EXPECT_EQ(info.fileFormat, GxGpuImageFileFormat::Png);
        EXPECT_EQ(info.width, c.picture.width);
        EXPECT_EQ(info.height, c.picture.height);
    }
}

TEST(GpuImage, BadFilesFailWithoutCrashing) {
    // 4 x 4 pixels of three bytes give the 48 bytes of rows.
    const std::string good = MakePng({4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 7), {}, {}});
    GxGpuImage image;
    // Every truncation fails (or, past the image data, still decodes whole).
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const GxGpuResult r = GxGpuDecodeImage(good.data(), cut, &image);
        if (GxGpuSucceeded(r)) {
            // Success is accepted for a cut file only with all 4 x 4 pixels present; a partial
            // picture reported as good would fail here.
            EXPECT_EQ(image.pixels.size(), 16u);
        }
    }
    // The signature takes 8 bytes and the IHDR chunk 25, so 30 bytes end inside the header chunk,
    // before its checksum is complete.
    EXPECT_EQ(GxGpuDecodeImage(good.data(), 30, &image), kGxGpuErrInvalidData);

    std::string wrongSignature = good;
    // Byte 1 is the 'P' of the PNG signature.
    wrongSignature[1] = 'X';
    EXPECT_FALSE(GxGpuReadPng(wrongSignature.data(), wrongSignature.size(), &image));

    std::string corrupt = good;
    // The first 33 bytes (signature and header) and the last 12 (the IEND chunk) stay as they
    // were, so the failure has to come from the image data between them.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    EXPECT_FALSE(GxGpuReadPng(corrupt.data(), corrupt.size(), &image));
    // A failed read has to leave the image empty, so a caller cannot mistake leftover pixels for a
    // result.
    EXPECT_TRUE(image.pixels.empty());

    // A header claiming 100000 x 100000 is refused before anything is allocated.
    std::string huge = good;
    // 100000 is 0x000186A0, written high byte first as PNG stores it. The product is 10^10 pixels
    // against a limit of 2^26, about 67 million.
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    // The width lies at offset 16, after the signature (8), the chunk length (4) and the chunk
    // type (4); the height follows at 20.
    std::memcpy(&huge[16], side, 4);
    std::memcpy(&huge[20], side, 4);
    EXPECT_EQ(GxGpuDecodeImage(huge.data(), huge.size(), &image), kGxGpuErrInvalidData);

    // Information from a short block fails cleanly.
    GxGpuImageInfo info;
    // Twenty bytes reach just past the width and hold nothing of the height.
    EXPECT_EQ(GxGpuGetImageInfoFromMemory(good.data(), 20, &info), kGxGpuErrInvalidData);
    // The right magic for a DDS file, but no header behind it.
    EXPECT_EQ(GxGpuGetImageInfoFromMemory("DDS ", 4, &info), kGxGpuErrInvalidData);
    EXPECT_EQ(GxGpuGetImageInfoFromMemory("junk", 4, &info), kGxGpuErrInvalidData);
    EXPECT_EQ(GxGpuGetImageInfoFromMemory(nullptr, 0, &info), kGxGpuErrInvalidData);
}

// Writes `v` low byte first, the order BMP and DDS headers use. The string must already reach to
// at + 4, because bytes are overwritten and not appended.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 1x1 24-bit BMP: the headers (no file size) and one 4-byte row of zeros at offset 54.
std::string OnePixelBmp24() {
    // 54 bytes of headers plus one row: the pixel's three bytes padded to four, as BMP rows are.
    std::string bmp(58, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels start at 54, which is the 14-byte file header plus the 40-byte info header whose
    // size goes in at offset 14.
    Put32(bmp, 10, 54);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, 1);
    Put32(bmp, 22, 1);
    // One colour plane, then 24 bits per pixel at offset 28. Both are 16-bit fields whose high
    // bytes stay zero.
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// The 4-byte magic and the 124-byte header of a DDS file, with pixel data to be appended by the
// caller. `pfFlags` tells how to read the rest: 0x41 is RGB (0x40) with alpha (0x1) and uses
// `bits` and the four masks, 0x4 uses `fourCC`. Fields not passed in, such as the mip count, stay
// zero.
std::string DdsHeader(uint32_t width, uint32_t height, uint32_t pfFlags, uint32_t fourCC, uint32_t bits,
                      uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    std::string h(128, '\0');
    std::memcpy(h.data(), "DDS ", 4);
    Put32(h, 4, 124);
    // Height comes before width in this header, the reverse of the parameter order.
    Put32(h, 12, height);
    Put32(h, 16, width);
    Put32(h, 76, 32);
    Put32(h, 80, pfFlags);
    Put32(h, 84, fourCC);
    Put32(h, 88, bits);
    Put32(h, 92, r);
    Put32(h, 96, g);
    Put32(h, 100, b);
    Put32(h, 104, a);
    return h;
}

// Bands are cut from the decoder's rows (a non-interlaced PNG is never held
// whole) or from the whole picture (interlaced PNG, other formats): either way
// they cover the picture top to bottom with the whole decode's pixels.
TEST(GpuImage, PicturesInBandsGiveTheWholeDecodesRows) {
    std::vector<uint8_t> rgb(5 * 7 * 3);
    // Each row differs from the others, so a misplaced one shows: a row is 15 bytes, and 15 * 29 =
    // 435 moves its first value by 179 after wrapping at 256.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 29);
    std::vector<uint8_t> indexes(5 * 7);
    // With an odd width the two indexes alternate down the columns too: even rows begin with 0,
    // odd ones with 1.
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i % 2);
    std::string ddsPixels(5 * 7 * 4, '\0');
    for (size_t i = 0; i < ddsPixels.size(); ++i) ddsPixels[i] = static_cast<char>(i * 13);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"RGB", MakePng({5, 7, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}})},
        {"interlaced RGB", MakePng({5, 7, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, PNG_INTERLACE_ADAM7})},
        {"palette with transparency",
         MakePng({5, 7, PNG_COLOR_TYPE_PALETTE, 8, indexes, {{255, 0, 0}, {0, 0, 255}}, {128}})},
        {"DDS", DdsHeader(5, 7, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) + ddsPixels},
    };
    for (const auto& c : cases) {
        GxGpuImage whole;
        ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(c.file.data(), c.file.size(), &whole)) << c.what;
        // Single rows, a size that does not divide 7 (bands of 3, 3 and 1), exactly the whole
        // height, and more than the picture has.
        for (const uint32_t bandRows : {1u, 3u, 7u, 100u}) {
            std::vector<uint32_t> joined;
            // The row at which the next band must begin. It proves that bands neither overlap,
            // skip rows nor come out of order.
            uint32_t next = 0;
            const GxGpuResult result =
                GxGpuDecodeImageInBands(c.file.data(), c.file.size(), bandRows,
                                        [&](uint32_t top, uint32_t rows, uint32_t width, uint32_t* p) {
                                            EXPECT_EQ(top, next) << c.what;
                                            // The last band is shorter when the height is no
                                            // multiple: with 3 rows per band, top 6 leaves min(3,
                                            // 7 - 6) = 1.
                                            EXPECT_EQ(rows, std::min(bandRows, 7 - top)) << c.what;
                                            EXPECT_EQ(width, 5u) << c.what;
                                            // The pixels are copied out during the call, so the
                                            // test does not depend on the pointer staying valid
                                            // afterwards.
                                            joined.insert(joined.end(), p, p + size_t{rows} * width);
                                            next = top + rows;
                                            return true;
                                        });
            EXPECT_EQ(result, kGxGpuOk) << c.what << " " << bandRows;
            EXPECT_EQ(joined, whole.pixels) << c.what << " " << bandRows;
        }
    }
    // The band reader itself refuses interlaced pictures, whose passes need every row.
    const std::string interlaced = cases[1].file;
    // A sink that fails the test when it is called, since both calls below must be refused before
    // handing anything over.
    const auto never = [](uint32_t, uint32_t, uint32_t, uint32_t*) {
        ADD_FAILURE() << "no band of a refused picture";
        return true;
    };
    EXPECT_EQ(GxGpuReadPngInBands(interlaced.data(), interlaced.size(), 2, never), kGxGpuErrInvalidData);
    // Zero rows per band is a wrong argument and not bad data, so the error differs from the line
    // above even though the picture is interlaced here too.
    EXPECT_EQ(GxGpuDecodeImageInBands(interlaced.data(), interlaced.size(), 0, never), kGxGpuErrInvalidCall);
}

TEST(GpuImage, BandsStopAtARefusalOrABrokenFile) {
    std::vector<uint8_t> rgb(64 * 64 * 3);
    // Varied bytes, 12288 in all, so the rows do not compress to next to nothing and half the file
    // is a meaningful cut.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 7919) >> 3);
    const std::string good = MakePng({64, 64, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}});
    int calls = 0;
    // The first call counts to 1 and returns true, the second counts to 2 and returns false. The
    // count staying at 2 shows that none of the other six bands of this 64-row picture is
    // delivered after the refusal.
    const auto refuseSecond = [&](uint32_t, uint32_t, uint32_t, uint32_t*) { return ++calls < 2; };
    EXPECT_EQ(GxGpuDecodeImageInBands(good.data(), good.size(), 8, refuseSecond), kGxGpuErrFail);
    EXPECT_EQ(calls, 2);

    // Cut in the middle of its rows: the bands before the cut may have come,
    // the rest never does, and the decoding fails.
    uint32_t rowsSeen = 0;
    const auto count = [&](uint32_t, uint32_t rows, uint32_t, uint32_t*) {
        rowsSeen += rows;
        return true;
    };
    EXPECT_EQ(GxGpuDecodeImageInBands(good.data(), good.size() / 2, 8, count), kGxGpuErrInvalidData);
    // With the file cut in half the full 64 rows cannot have been delivered.
    EXPECT_LT(rowsSeen, 64u);
    std::string corrupt = good;
    // The image data begins at byte 41, after the header and the chunk's length and type, so
    // damage from 60 on leaves the start of the compressed stream intact. The decoder gets going
    // and must then notice the fault. Only the result is checked, as some bands may come first.
    for (size_t i = 60; i < corrupt.size() - 12; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    EXPECT_EQ(GxGpuDecodeImageInBands(corrupt.data(), corrupt.size(), 8, count), kGxGpuErrInvalidData);
}

TEST(GpuImage, DdsBmpAndTgaDecode) {
    // Uncompressed A8R8G8B8 DDS, 2x1.
    std::string dds = DdsHeader(2, 1, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    // The bytes 01 02 03 80 are blue, green, red and alpha and read as 0x80030201. The length 8 is
    // given explicitly because the data contains zero bytes, at which a plain C string would end.
    dds += std::string("\x01\x02\x03\x80\xFF\x00\x00\xFF", 8);
    GxGpuImage image;
    GxGpuImageInfo info;
    ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(dds.data(), dds.size(), &image, &info));
    EXPECT_EQ(info.fileFormat, GxGpuImageFileFormat::Dds);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x80030201, 0xFF0000FF}));
    EXPECT_EQ(GxGpuDecodeImage(dds.data(), dds.size() - 1, &image), kGxGpuErrInvalidData);  // data short

    // DXT1, one 4x4 block: colour 0 red, colour 1 blue, indices 0,1,2,3 in the first row.
    std::string dxt = DdsHeader(4, 4, 0x4, static_cast<uint32_t>(F::DXT1), 0, 0, 0, 0, 0);
    // Both colours are 5:6:5, low byte first: 0xF800 is red and 0x001F blue. The first being
    // larger selects the four-colour mode, where index 2 is (2 * red + blue) / 3, giving red 170
    // (0xAA) and blue 85 (0x55). The index byte 0xE4 is 11 10 01 00 in binary, read from the low
    // end as 0, 1, 2, 3.
    dxt += std::string("\x00\xF8\x1F\x00\xE4\x00\x00\x00", 8);
    ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(dxt.data(), dxt.size(), &image));
    ASSERT_EQ(image.pixels.size(), 16u);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(image.pixels[2], 0xFFAA0055u);  // two thirds red
    EXPECT_EQ(image.pixels[4], 0xFFFF0000u);  // second row: index 0

    // A 24-bit BMP, 1x1, blue-green-red on disk.
    std::string bmp = OnePixelBmp24();
    // Fills in the total file size that OnePixelBmp24 leaves at zero; the other BMP test decodes
    // the file without it.
    Put32(bmp, 2, 58);
    bmp[54] = 0x30;
    bmp[55] = 0x20;
    bmp[56] = 0x10;
    ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(bmp.data(), bmp.size(), &image, &info));
    EXPECT_EQ(info.fileFormat, GxGpuImageFileFormat::Bmp);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFF102030});

    // An uncompressed 32-bit TGA, 1x1, stored top-down.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string("\x03\x02\x01\x7F", 4);
    ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(tga.data(), tga.size(), &image));
    EXPECT_EQ(image.pixels, std::vector<uint32_t>{0x7F010203});
}

// stb_image fills what a cut BMP or TGA lacks and reads formats this layer
// does not offer; both must fail as bad data.
TEST(GpuImage, RawFormatsHoldTheirDeclaredPixelsAndOnlyListedFormatsDecode) {
    std::string bmp = OnePixelBmp24();
    // 8192 x 8192 is exactly kGxGpuMaxImagePixels, so it does not exceed the size limit and the
    // refusal has to come from the missing pixels. At 24 bits they would take about 201 million
    // bytes.
    std::string hugeBmp = bmp.substr(0, 54);  // 8192 x 8192 declared, no pixels
    Put32(hugeBmp, 18, 8192);
    Put32(hugeBmp, 22, 8192);
    std::string unknownCompression = hugeBmp;  // read as raw rows by stb_image
    // Offset 30 is the compression field of the info header.
    Put32(unknownCompression, 30, 0x46000000);
    unknownCompression += std::string(20, '\xEC');

    std::string tga(18, '\0');  // 2x1, 24 bits, raw
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    // Two pixels of three bytes each.
    tga += std::string(6, '\x40');
    std::string rle = tga.substr(0, 18);  // the same as one run of two pixels
    // Type 10 is run-length true colour. The packet byte 0x81 has its high bit set for a run, and
    // its low seven bits plus one give the length: 1 + 1 = 2 pixels from a single three-byte
    // colour.
    rle[2] = 10;
    rle += std::string("\x81\x10\x20\x30", 4);
    std::string rleRaw = rle.substr(0, 18);  // a raw packet of two pixels: six bytes follow
    // Without the high bit the packet is raw: 0x01 announces 1 + 1 = 2 pixels, each with its own
    // three bytes.
    rleRaw += std::string("\x01\x10\x20\x30\x10\x20\x30", 7);

    // Each accepted file is paired with a shortened copy, so both sides of the length check are
    // covered. For the run-length kind the needed size depends on the packets and cannot be told
    // from width and height alone.
    const struct {
        const char* what;
        std::string bytes;
        GxGpuResult result;
    } cases[] = {
        {"a whole BMP", bmp, kGxGpuOk},
        {"a BMP one byte short", bmp.substr(0, 57), kGxGpuErrInvalidData},
        {"a BMP header without its pixels", hugeBmp, kGxGpuErrInvalidData},
        {"a BMP of an unknown compression", unknownCompression, kGxGpuErrInvalidData},
        {"a whole TGA", tga, kGxGpuOk},
        {"a TGA one byte short", tga.substr(0, tga.size() - 1), kGxGpuErrInvalidData},
        {"a run-length TGA", rle, kGxGpuOk},
        {"a run-length TGA cut in its run", rle.substr(0, rle.size() - 1), kGxGpuErrInvalidData},
        {"a run-length TGA with a raw packet", rleRaw, kGxGpuOk},
        {"a raw packet cut short", rleRaw.substr(0, rleRaw.size() - 2), kGxGpuErrInvalidData},
        {"PNM, which stb_image reads", std::string("P6\n1 1\n255\n\x01\x02\x03"), kGxGpuErrInvalidData},
        {"GIF, which stb_image reads", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;"),
         kGxGpuErrInvalidData},
    };
    for (const auto& c : cases) {
        GxGpuImage image;
        GxGpuImageInfo info;
        EXPECT_EQ(GxGpuDecodeImage(c.bytes.data(), c.bytes.size(), &image, &info), c.result) << c.what;
        if (c.result == kGxGpuOk) {
            // The accepted cases are BMP and TGA only, and just the BMP begins with 'B', so the
            // first byte suffices to name the expected format.
            EXPECT_EQ(info.fileFormat,
                      c.bytes[0] == 'B' ? GxGpuImageFileFormat::Bmp : GxGpuImageFileFormat::Tga)
                << c.what;
            EXPECT_EQ(image.pixels.size(), size_t{info.width} * info.height) << c.what;
        } else {
            EXPECT_TRUE(image.pixels.empty()) << c.what;
        }
    }
}

// Gives each test a fresh 64 x 64 test device. Textures and surfaces held as locals of a test body
// are released before the fixture, and with it the device, is destroyed.
class GpuImageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        m_Test = GxGpuTestDevice::Create(64, 64);
        // A fatal failure in SetUp keeps the test body from running, so Dev() is not reached with
        // a null pointer.
        ASSERT_NE(m_Test, nullptr);
    }
    GxGpuDevice& Dev() { return m_Test->Device(); }
    std::unique_ptr<GxGpuTestDevice> m_Test;
};

// One level's pixels as 32-bit values, used here on A8R8G8B8 textures. The checks in these helpers
// are EXPECT because gtest's ASSERT can only be used in functions returning void.
std::vector<uint32_t> ReadLevel(GxGpuTexture* texture, uint32_t level) {
    GxGpuRef<GxGpuSurface> surface;
    EXPECT_EQ(kGxGpuOk, texture->GetSurfaceLevel(level, surface.Out()));
    return GxGpuLockRead32(surface.Get());
}

TEST_F(GpuImageLoad, TexturesAreResizedOrPlacedWithColourKeyAndMips) {
    // 2x2: red, the key colour, green, blue.
    std::vector<uint8_t> rows = {255, 0, 0, 255, 255, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const std::string png = MakePng({2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}});

    // In the 4 x 4 texture the pixel (x, y) is at y * 4 + x, so the 2 x 2 picture lands at 0, 1, 4
    // and 5. The colour key 0xFFFF00FF includes alpha and equals the second pixel.
    GxGpuRef<GxGpuTexture> placed;
    GxGpuImageInfo info;
    ASSERT_EQ(kGxGpuOk,
              GxGpuCreateTextureFromFileInMemory(&Dev(), png.data(), png.size(), 4, 4, 1, 0, F::A8R8G8B8,
                                                 GxGpuPool::Managed, kGxGpuImageFilterNone,
                                                 kGxGpuImageFilterDefault, 0xFFFF00FF, &info, placed.Out()));
    EXPECT_EQ(info.width, 2u);
    const std::vector<uint32_t> unscaled = ReadLevel(placed.Get(), 0);
    ASSERT_EQ(unscaled.size(), 16u);
    EXPECT_EQ(unscaled[0], 0xFFFF0000u);
    EXPECT_EQ(unscaled[1], 0u);  // the colour key became transparent black
    EXPECT_EQ(unscaled[4], 0xFF00FF00u);
    EXPECT_EQ(unscaled[5], 0xFF0000FFu);
    EXPECT_EQ(unscaled[2], 0u);  // outside the picture
    EXPECT_EQ(unscaled[15], 0u);

    // Zero levels ask for the full chain and a zero key turns keying off, so this load covers
    // stretching, mips and 16-bit conversion together.
    GxGpuRef<GxGpuTexture> stretched;
    ASSERT_EQ(kGxGpuOk,
              GxGpuCreateTextureFromFileInMemory(&Dev(), png.data(), png.size(), 4, 4, 0, 0, F::A4R4G4B4,
                                                 GxGpuPool::Managed, kGxGpuImageFilterTriangle,
                                                 kGxGpuImageFilterDefault, 0, nullptr, stretched.Out()));
    EXPECT_EQ(stretched->GetLevelCount(), 3u);  // 4, 2, 1
    GxGpuSurfaceDesc desc;
    ASSERT_EQ(kGxGpuOk, stretched->GetLevelDesc(2, &desc));
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(desc.format, F::A4R4G4B4);
    // The corners keep their colours when scaled up (16-bit: 0xF00 is red).
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, stretched->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly));
    uint16_t corner = 0;
    std::memcpy(&corner, locked.bits, 2);
    stretched->UnlockRect(0);
    // Four bits each of alpha, red, green and blue: F, F, 0, 0 is opaque red.
    EXPECT_EQ(corner, 0xFF00);

    // A default-pool texture is filled through a staging copy.
    GxGpuRef<GxGpuTexture> gpuOnly;
    // Size 0 takes the picture's own size and Unknown keeps A8R8G8B8. Only the result is checked,
    // as this pool gives no direct lock to read back through.
    EXPECT_EQ(kGxGpuOk, GxGpuCreateTextureFromFileInMemory(
                            &Dev(), png.data(), png.size(), 0, 0, 1, 0, F::Unknown, GxGpuPool::Default,
                            kGxGpuImageFilterNone, 0, 0, nullptr, gpuOnly.Out()));
    // The loads cannot write block-compressed pixels, so DXT1 is refused even for a perfectly good
    // picture.
    EXPECT_EQ(kGxGpuErrWrongTextureFormat,
              GxGpuCreateTextureFromFileInMemory(&Dev(), png.data(), png.size(), 0, 0, 1, 0, F::DXT1,
                                                 GxGpuPool::Managed, 1, 0, 0, nullptr, gpuOnly.Out()));
}

// A picture at its own size goes from the decoder into the texture band by
// band: every row lands in its place, in 32 and 16 bits, interlaced or not;
// a body that breaks part way fails and leaves no texture.
TEST_F(GpuImageLoad, TallPicturesFillTheirTexturesRowByRowAcrossBands) {
    constexpr uint32_t kWidth = 3;
    constexpr uint32_t kHeight = 150;  // more than two bands
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Red and blue both encode the row and green the column, so a row put in the wrong
            // place cannot match. Rows go up to 149 and fit in a byte.
            const uint8_t v = static_cast<uint8_t>(y);
            rows.insert(rows.end(), {v, static_cast<uint8_t>(x * 16), static_cast<uint8_t>(255 - v), 255});
        }
    }
    // The texel MakePng's input should become. For (2, 149): red 0x95, green 0x20 and blue 255 -
    // 149 = 0x6A, so 0xFF95206A.
    const auto expected = [](uint32_t x, uint32_t y) {
        return 0xFF000000u | (y << 16) | ((x * 16) << 8) | (255 - y);
    };
    for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
        SCOPED_TRACE(interlace);
        const std::string png =
            MakePng({kWidth, kHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}, interlace});
        GxGpuRef<GxGpuTexture> full;
        ASSERT_EQ(kGxGpuOk, GxGpuCreateTextureFromFileInMemory(
                                &Dev(), png.data(), png.size(), 0, 0, 1, 0, F::A8R8G8B8, GxGpuPool::Managed,
                                kGxGpuImageFilterNone, 0, 0, nullptr, full.Out()));
        const std::vector<uint32_t> texels = ReadLevel(full.Get(), 0);
        ASSERT_EQ(texels.size(), size_t{kWidth} * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                ASSERT_EQ(texels[y * kWidth + x], expected(x, y)) << x << "," << y;

        GxGpuRef<GxGpuTexture> narrow;
        ASSERT_EQ(kGxGpuOk, GxGpuCreateTextureFromFileInMemory(
                                &Dev(), png.data(), png.size(), 0, 0, 1, 0, F::A4R4G4B4, GxGpuPool::Managed,
                                kGxGpuImageFilterNone, 0, 0, nullptr, narrow.Out()));
        GxGpuLockedRect locked;
        ASSERT_EQ(kGxGpuOk, narrow->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly));
        uint16_t last = 0;
        // The last texel of the last row: 149 pitches down, then two 2-byte texels in. The pitch
        // is used because a row in memory may be longer than its texels.
        std::memcpy(&last, static_cast<uint8_t*>(locked.bits) + (kHeight - 1) * locked.pitch + 2 * 2, 2);
        narrow->UnlockRect(0);
        // In four bits 0x95 becomes 9, 0x20 becomes 2 and 0x6A becomes 6, with alpha F in front.
        EXPECT_EQ(last, 0xF926) << "row 149: red 149, green 32, blue 106 in four bits each";
    }

    const std::string png = MakePng({kWidth, kHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}});
    const std::string cut = png.substr(0, png.size() / 2);
    GxGpuRef<GxGpuTexture> broken;
    EXPECT_EQ(kGxGpuErrInvalidData,
              GxGpuCreateTextureFromFileInMemory(&Dev(), cut.data(), cut.size(), 0, 0, 1, 0, F::A8R8G8B8,
                                                 GxGpuPool::Managed, kGxGpuImageFilterNone, 0, 0, nullptr,
                                                 broken.Out()));
    // Rows may have been written before the break was met, so the unfinished texture must not
    // reach the caller.
    EXPECT_EQ(broken.Get(), nullptr);
}

// Every level's bytes as the texture holds them (any format).
std::vector<uint8_t> LevelBytes(GxGpuTexture* texture, uint32_t level) {
    GxGpuSurfaceDesc desc;
    EXPECT_EQ(kGxGpuOk, texture->GetLevelDesc(level, &desc));
    GxGpuLockedRect locked;
    EXPECT_EQ(kGxGpuOk, texture->LockRect(level, &locked, nullptr, kGxGpuLockReadOnly));
    // Four bytes per texel for A8R8G8B8 and two for anything else, which fits the 16-bit format
    // these tests use. A format of another size needs a case of its own here.
    const size_t rowBytes = size_t{desc.width} * (desc.format == F::A8R8G8B8 ? 4 : 2);
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < desc.height; ++y) {
        // Steps by the pitch but copies only the texels, so padding at the row ends does not enter
        // the comparison.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + size_t{y} * locked.pitch;
        out.insert(out.end(), row, row + rowBytes);
    }
    texture->UnlockRect(level);
    return out;
}

// A picture decoded ahead (on another thread) makes the texture the file
// itself makes: placed, padded, stretched with mips, keyed, 16-bit.
TEST_F(GpuImageLoad, ADecodedPictureMakesTheTextureItsFileMakes) {
    constexpr uint32_t kWidth = 5;
    constexpr uint32_t kHeight = 70;  // more than one band of the file's own fill
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            rows.insert(rows.end(), {static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x * 40),
                                     static_cast<uint8_t>(255 - y), static_cast<uint8_t>(x == 2 ? 255 : 90)});
    // Red 255, green 0, blue 255, alpha 255 is 0xFFFF00FF, the key used in the cases below. The
    // other pixels have a green of x * 40 or another alpha, and none of them equals it.
    rows[0] = 255, rows[1] = 0, rows[2] = 255, rows[3] = 255;  // the colour key at the top left
    const std::string png = MakePng({kWidth, kHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}});
    struct Case {
        const char* what;
        uint32_t width, height, mips;
        F format;
        GxGpuPool pool;
        uint32_t filter;
        uint32_t key;
    };
    // Width and height 0 mean the picture's 5 x 70. The padded case leaves texels outside the
    // picture to be cleared, and the stretched one at 8 x 64 with 0 mips compares seven levels,
    // from 8 x 64 down to 1 x 1.
    const Case cases[] = {
        {"own size", 0, 0, 1, F::A8R8G8B8, GxGpuPool::Managed, kGxGpuImageFilterNone, 0},
        {"own size, keyed", 0, 0, 1, F::A8R8G8B8, GxGpuPool::Managed, kGxGpuImageFilterNone, 0xFFFF00FF},
        {"padded, keyed", 8, 128, 1, F::A8R8G8B8, GxGpuPool::Managed, kGxGpuImageFilterNone, 0xFFFF00FF},
        {"16-bit", 0, 0, 1, F::A4R4G4B4, GxGpuPool::Managed, kGxGpuImageFilterNone, 0},
        {"stretched with mips", 8, 64, 0, F::A8R8G8B8, GxGpuPool::Managed, kGxGpuImageFilterTriangle,
         0xFFFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxGpuRef<GxGpuTexture> fromFile;
        ASSERT_EQ(kGxGpuOk, GxGpuCreateTextureFromFileInMemory(&Dev(), png.data(), png.size(), c.width,
                                                               c.height, c.mips, 0, c.format, c.pool,
                                                               c.filter, 0, c.key, nullptr, fromFile.Out()));
        GxGpuImage decoded;
        // Decoded anew for each case, because the call below takes over the pixels and may change
        // them, for instance by applying the key.
        ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(png.data(), png.size(), &decoded));
        GxGpuRef<GxGpuTexture> fromImage;
        ASSERT_EQ(kGxGpuOk,
                  GxGpuCreateTextureFromImage(&Dev(), std::move(decoded), c.width, c.height, c.mips, 0,
                                              c.format, c.pool, c.filter, c.key, fromImage.Out()));
        // Fatal on a mismatch, since the loop asks both textures for the same levels.
        ASSERT_EQ(fromImage->GetLevelCount(), fromFile->GetLevelCount());
        for (uint32_t level = 0; level < fromFile->GetLevelCount(); ++level)
            EXPECT_EQ(LevelBytes(fromImage.Get(), level), LevelBytes(fromFile.Get(), level))
                << "level " << level;
    }
    // At its own size the picture's pixels are the texture's, not copied.
    {
        GxGpuImage decoded;
        ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(png.data(), png.size(), &decoded));
        // Taken before the move. Moving a vector hands over its buffer without copying, so the
        // address can still be recognised inside the texture. Own size, one level, no key and
        // A8R8G8B8 leave nothing to convert.
        const uint32_t* memory = decoded.pixels.data();
        GxGpuRef<GxGpuTexture> own;
        ASSERT_EQ(kGxGpuOk,
                  GxGpuCreateTextureFromImage(&Dev(), std::move(decoded), 0, 0, 1, 0, F::A8R8G8B8,
                                              GxGpuPool::Managed, kGxGpuImageFilterNone, 0, own.Out()));
        GxGpuLockedRect locked;
        ASSERT_EQ(kGxGpuOk, own->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly));
        EXPECT_EQ(locked.bits, memory);
        own->UnlockRect(0);
    }
    // A texture the CPU cannot lock is filled through a staging copy.
    GxGpuImage decoded;
    ASSERT_EQ(kGxGpuOk, GxGpuDecodeImage(png.data(), png.size(), &decoded));
    GxGpuRef<GxGpuTexture> gpuOnly;
    EXPECT_EQ(kGxGpuOk,
              GxGpuCreateTextureFromImage(&Dev(), std::move(decoded), 0, 0, 1, 0, F::A8R8G8B8,
                                          GxGpuPool::Default, kGxGpuImageFilterNone, 0, gpuOnly.Out()));
    // Pixels that do not fill the picture are refused.
    GxGpuImage shortImage{4, 4, std::vector<uint32_t>(15)};
    GxGpuRef<GxGpuTexture> none;
    EXPECT_EQ(kGxGpuErrInvalidCall,
              GxGpuCreateTextureFromImage(&Dev(), std::move(shortImage), 0, 0, 1, 0, F::A8R8G8B8,
                                          GxGpuPool::Managed, kGxGpuImageFilterNone, 0, none.Out()));
    EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(GpuImageLoad, SurfaceLoadsAndPngSaveRoundTrip) {
    std::vector<uint8_t> rows = {1, 2, 3, 255, 4, 5, 6, 128};
    const std::string png = MakePng({2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}});
    GxGpuRef<GxGpuSurface> scratch;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateOffscreenPlainSurface(2, 1, F::A8R8G8B8, GxGpuPool::Scratch, scratch.Out()));
    ASSERT_EQ(kGxGpuOk, GxGpuLoadSurfaceFromFileInMemory(scratch.Get(), nullptr, png.data(), png.size(),
                                                         nullptr, kGxGpuImageFilterNone, 0, nullptr));
    EXPECT_EQ(GxGpuLockRead32(scratch.Get()), (std::vector<uint32_t>{0xFF010203, 0x80040506}));

    GxGpuRef<GxGpuSurface> wide;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateOffscreenPlainSurface(4, 1, F::A8R8G8B8, GxGpuPool::SystemMem, wide.Out()));
    // Doubling the width with the point filter repeats each source pixel: destination columns 0
    // and 1 take source column 0, columns 2 and 3 take column 1, with no blending.
    ASSERT_EQ(kGxGpuOk, GxGpuLoadSurfaceFromSurface(wide.Get(), nullptr, scratch.Get(), nullptr,
                                                    kGxGpuImageFilterPoint, 0));
    EXPECT_EQ(GxGpuLockRead32(wide.Get()),
              (std::vector<uint32_t>{0xFF010203, 0xFF010203, 0x80040506, 0x80040506}));
    // A rectangle of the source; one reaching outside it is refused.
    GxGpuRef<GxGpuSurface> one;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateOffscreenPlainSurface(1, 1, F::A8R8G8B8, GxGpuPool::SystemMem, one.Out()));
    // Left, top, right, bottom, with right and bottom exclusive: one pixel, the second of the row.
    const GxGpuRect second{1, 0, 2, 1};
    ASSERT_EQ(kGxGpuOk, GxGpuLoadSurfaceFromSurface(one.Get(), nullptr, scratch.Get(), &second,
                                                    kGxGpuImageFilterNone, 0));
    EXPECT_EQ(GxGpuLockRead32(one.Get()), (std::vector<uint32_t>{0x80040506}));
    // The right edge 3 lies past the source's width of 2. The load is refused and not clipped.
    const GxGpuRect beyond{1, 0, 3, 1};
    EXPECT_EQ(kGxGpuErrInvalidCall, GxGpuLoadSurfaceFromSurface(one.Get(), nullptr, scratch.Get(), &beyond,
                                                                kGxGpuImageFilterNone, 0));
    // A block of a picture's rows at the same size keeps each row's own pixels.
    std::vector<uint8_t> grid;
    for (uint8_t y = 0; y < 3; ++y)
        for (uint8_t x = 0; x < 3; ++x) grid.insert(grid.end(), {0, y, x, 255});
    const std::string gridPng = MakePng({3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, grid, {}, {}});
    GxGpuRef<GxGpuSurface> corner;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateOffscreenPlainSurface(2, 2, F::A8R8G8B8, GxGpuPool::SystemMem, corner.Out()));
    // The 2 x 2 block from (1, 1) up to but not including (3, 3). Its size equals the
    // destination's, so even the triangle filter must leave the pixels unblended: the first is
    // 0xFF000101, row 1 and column 1.
    const GxGpuRect lowerRight{1, 1, 3, 3};
    ASSERT_EQ(kGxGpuOk,
              GxGpuLoadSurfaceFromFileInMemory(corner.Get(), nullptr, gridPng.data(), gridPng.size(),
                                               &lowerRight, kGxGpuImageFilterTriangle, 0, nullptr));
    EXPECT_EQ(GxGpuLockRead32(corner.Get()),
              (std::vector<uint32_t>{0xFF000101, 0xFF000102, 0xFF000201, 0xFF000202}));

    GxTestTempFolder folder;
    const GxWString path = folder.Join(u"shot.png");
    ASSERT_EQ(kGxGpuOk, GxGpuSaveSurfaceToPngFile(path, wide.Get()));
    // Read back as raw bytes, so the header can be checked as well as the pixels.
    const std::string saved = folder.ReadFile("shot.png");
    GxGpuImage image;
    ASSERT_TRUE(GxGpuReadPng(saved.data(), saved.size(), &image));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF010203, 0xFF010203, 0x80040506, 0x80040506}));
    // The header's fields start at byte 16: four bytes of width, four of height, then the bit
    // depth at 24 and the colour type at 25, where 6 means RGB with alpha.
    EXPECT_EQ(saved[25], 6);  // colour type RGBA
    EXPECT_EQ(saved[24], 8);  // bit depth 8

    // A save into a folder that does not exist fails and leaves nothing.
    EXPECT_EQ(kGxGpuErrFail, GxGpuSaveSurfaceToPngFile(folder.Join(u"missing/shot.png"), wide.Get()));
    // The save must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(folder.Native() / "missing"));
}

}  // namespace

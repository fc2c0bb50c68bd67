// Fuzzing entry points of the media files: pictures through the image layer,
// bitmap fonts, and WAV and Ogg Vorbis sounds through their decoders, their
// whole-file decode and the memory decoder over what that decoded.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/byte_order.h"
#include "fuzz_target.h"
#include "graphics/font_data.h"
#include "graphics/image_file.h"
#include "platform/gpu/gpu_image.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/decode/sound_loader_ogg.h"
#include "sound/decode/sound_loader_wav.h"
#include "sound/decode/wav_data.h"
#include "support/foundation/wav_writer.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/sound_signal.h"
#include "support/platform/temp_folder.h"

namespace {

std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// A PNG of the pixels as the layer writes it.
std::string PngBytes(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    GxTestTempFolder folder;
    GxGpuWritePngFile(folder.Join(u"seed.png"), width, height, pixels.data());
    return folder.ReadFile("seed.png");
}

// Reads a decoder to its end in pieces of `piece` bytes (at most 4 MiB).
void ReadToEnd(GxSoundLoaderBase& decoder, uint32_t piece) {
    std::vector<uint8_t> buffer(std::clamp<uint32_t>(piece, 1, 65536));
    uint32_t total = 0;
    uint32_t got = 0;
    while (total < (4u << 20) && decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) &&
           got > 0)
        total += got;
}

// The decoder as the players use it: open, the loop position, a read to the
// end, a seek back to the loop and a short read; then the whole-file decode
// and the memory decoder over its data.
template <typename Decoder>
void PlaySound(const GxWString& path, uint32_t loopPos, uint32_t piece) {
    Decoder decoder;
    if (decoder.Open(path)) {
        decoder.SetLoopPos(loopPos);
        decoder.GetLengthMs();
        ReadToEnd(decoder, piece);
        decoder.SeekSample(decoder.GetLoopPos());
        decoder.TellSample();
        uint8_t few[256];
        uint32_t got = 0;
        decoder.Read(few, sizeof few, &got);
        decoder.SeekSample(decoder.GetTotalSamples());
        decoder.IsEndOfData();
    }
    GxWavData data;
    if (!data.Load(path)) return;
    data.GetLengthMs();
    int32_t left = 0;
    int32_t right = 0;
    data.GetSamplePair(&left, &right, loopPos % std::max(1u, data.GetSampleCount()));
    GxSoundLoaderMemory memory;
    if (memory.Open(&data)) {
        memory.SetLoopPos(loopPos);
        ReadToEnd(memory, piece);
        memory.SeekSample(memory.GetLoopPos());
        memory.Close();
    }
}

// Ogg pages carry a checksum; a fuzzer that flips bytes mostly makes pages
// the stream layer drops. Control bit 0 writes the right checksum into every
// page first, so the flips reach the Vorbis headers and packets.
uint32_t OggCrc(const std::string& bytes, size_t from, size_t to) {
    uint32_t crc = 0;
    for (size_t i = from; i < to; ++i) {
        crc ^= uint32_t{static_cast<uint8_t>(bytes[i])} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void FixOggChecksums(std::string& bytes) {
    for (size_t at = bytes.find("OggS"); at != std::string::npos && at + 27 <= bytes.size();
         at = bytes.find("OggS", at + 1)) {
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(bytes[at + 27 + i]);
        const size_t end = at + 27 + segments + body;
        if (end > bytes.size()) break;
        Put32(bytes, at + 22, 0);
        Put32(bytes, at + 22, OggCrc(bytes, at, end));
    }
}

}  // namespace

void GxFuzzImageFile(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // Byte 0 picks the reader: the layer's decode (any format), or the PNG
    // reader with the engine's own transformations; the rest is the file.
    const uint8_t* file = data + 1;
    const size_t bytes = size - 1;
    GxGpuImageInfo info;
    GxGpuGetImageInfoFromMemory(file, bytes, &info);
    GxImageInfo engineInfo;
    GxGetImageInfoFromMemory(file, bytes, &engineInfo);
    GxGpuImage image;
    if (data[0] & 1) {
        GxGpuReadPng(file, bytes, &image);
    } else {
        GxGpuDecodeImage(file, bytes, &image, &info);
    }
}

std::vector<std::string> GxFuzzImageFileSeeds() {
    const std::vector<uint32_t> pixels = {0xFF102030, 0x80405060, 0x00000000,
                                          0xFFFFFFFF, 0x7F00FF00, 0xFF0000FF};
    const std::string png = PngBytes(3, 2, pixels);
    std::string dds(128, '\0');  // 2x1 A8R8G8B8
    std::memcpy(dds.data(), "DDS ", 4);
    Put32(dds, 4, 124);
    Put32(dds, 12, 1);
    Put32(dds, 16, 2);
    Put32(dds, 76, 32);
    Put32(dds, 80, 0x41);
    Put32(dds, 88, 32);
    Put32(dds, 92, 0x00FF0000);
    Put32(dds, 96, 0x0000FF00);
    Put32(dds, 100, 0x000000FF);
    Put32(dds, 104, 0xFF000000);
    dds += std::string("\x01\x02\x03\x80\xFF\x00\x00\xFF", 8);
    std::string dxt = dds.substr(0, 128);  // 4x4 DXT5
    Put32(dxt, 12, 4);
    Put32(dxt, 16, 4);
    Put32(dxt, 80, 0x4);
    std::memcpy(&dxt[84], "DXT5", 4);
    dxt += std::string("\xFF\x00\x49\x92\x24\x49\x92\x24\x00\xF8\x1F\x00\xE4\xE4\xE4\xE4", 16);
    std::string bmp(62, '\0');  // 2x2, 24 bits, bottom-up
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, 62);
    Put32(bmp, 10, 54);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, 2);
    Put32(bmp, 22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t i = 54; i < 62; ++i) bmp[i] = static_cast<char>(i * 13);
    std::string tga(18, '\0');  // 2x1, 32 bits, run-length
    tga[2] = 10;
    Put16(tga, 12, 2);
    Put16(tga, 14, 1);
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string("\x81\x03\x02\x01\x7F", 5);
    std::vector<std::string> seeds;
    for (const std::string& file : {png, dds, dxt, bmp, tga}) seeds.push_back('\0' + file);
    seeds.push_back('\1' + png);
    return seeds;
}

// One graphics device for the process, on a hidden window (the fixture's
// small back buffer and test adapter).
bool GxFuzzStartGraphics() {
    static const bool started = [] {
        static std::unique_ptr<GxGpuHeadlessWindow> window = GxGpuHeadlessWindow::Create(320, 180);
        if (!window) return false;
        GxGraphics::Settings().backBufferWidth = 320;
        GxGraphics::Settings().backBufferHeight = 180;
        GxGraphics::SetAdapterProviderForInit(GxGraphicsTestAdapter());
        return GxGraphics::Init(window->Handle(), nullptr, nullptr, nullptr);
    }();
    return started;
}

void GxFuzzFontFile(const uint8_t* data, size_t size) {
    // Without a device no texture is made and no font file is read.
    if (!GxFuzzStartGraphics()) return;
    // The glyph texture is a small picture of its own; the input is the font.
    static const GxWString texture = [] {
        static GxTestTempFolder folder;
        const std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFF);
        GxGpuWritePngFile(folder.Join(u"glyphs.png"), 64, 16, pixels.data());
        return folder.Join(u"glyphs.png");
    }();
    GxFontData font;
    if (!font.CreateFromFile(GxFuzzScratchFile(data, size, ".fmp"), texture)) return;
    font.IsCreated();
    for (uint32_t code : {0u, 0x20u, 0x41u, 0x3042u, 0xFFFFu}) {
        const auto c = static_cast<char16_t>(code);
        font.GetCharAdvance(c);
        font.GetGlyphWidth(c);
        font.GetGlyphHeight(c);
        GxFRect uv;
        font.GetGlyphUVRect(&uv, c);
        font.GetCellWidth(c);
    }
    font.GetStringWidth(u"AB\u3042 z");
    font.GetCharAdvanceA('A');
    font.GetCharAdvanceA(static_cast<char>(0xE0));
}

std::vector<std::string> GxFuzzFontFileSeeds() {
    // Codes 0x20 to 0x7F in 8 by 16 cells, eight to a row.
    std::string font(104 + 96 * 16, '\0');
    Put32(font, 16, 0x20);
    Put32(font, 20, 0x7F);
    Put32(font, 40, 8);
    Put32(font, 44, 16);
    Put32(font, 48, 16);
    Put32(font, 52, 18);
    for (uint32_t i = 0; i < 96; ++i) {
        const size_t at = 104 + size_t{i} * 16;
        Put16(font, at, (i % 8) * 8);
        Put16(font, at + 2, (i / 8) * 16 % 16);
        Put16(font, at + 4, 8);
        Put16(font, at + 6, 16);
        Put16(font, at + 8, 7 + i % 3);
    }
    std::string single(104 + 16, '\0');  // one glyph at the top of the code range
    Put32(single, 16, 0xFFFF);
    Put32(single, 20, 0xFFFF);
    Put32(single, 40, 16);
    Put32(single, 44, 16);
    Put16(single, 104 + 4, 16);
    Put16(single, 104 + 6, 16);
    return {font, single};
}

void GxFuzzWavSound(const uint8_t* data, size_t size) {
    // Bytes 0-3: the loop position; byte 4: the read piece in 64-byte steps;
    // the rest is the ".wav".
    if (size < 5) return;
    const uint32_t loopPos = GxLoadLE<uint32_t>(data);
    const uint32_t piece = (uint32_t{data[4]} + 1) * 64;
    PlaySound<GxSoundLoaderWav>(GxFuzzScratchFile(data + 5, size - 5, ".wav"), loopPos, piece);
}

std::vector<std::string> GxFuzzWavSoundSeeds() {
    const std::string control("\x10\x00\x00\x00\x03", 5);
    const std::vector<int16_t> stereo = GxTestSine(96, 2, 22050, 441.0, 9000.0);
    std::string eightBit;
    for (int i = 0; i < 64; ++i) eightBit.push_back(static_cast<char>(128 + (i % 16) * 8));
    return {
        control +
            GxTestWavWriter(2, 22050, 16).ChunkBeforeData("LIST", "xyz").Data(GxTestPcm16(stereo)).Build(),
        control + GxTestWavWriter(1, 11025, 8).Data(eightBit).Build(),
    };
}

void GxFuzzOggSound(const uint8_t* data, size_t size) {
    // Byte 0: control (bit 0: right page checksums first, bit 1: read in small
    // pieces); bytes 1-4: the loop position; the rest is the ".ogg".
    if (size < 5) return;
    std::string file = Bytes(data + 5, size - 5);
    if (data[0] & 1) FixOggChecksums(file);
    const uint32_t loopPos = GxLoadLE<uint32_t>(data + 1);
    const GxWString path =
        GxFuzzScratchFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), ".ogg");
    PlaySound<GxSoundLoaderOgg>(path, loopPos, (data[0] & 2) ? 100 : 65536);
}

std::vector<std::string> GxFuzzOggSoundSeeds() {
    const std::string control("\x01\x20\x00\x00\x00", 5);
    return {
        control + GxTestEncodeOgg(GxTestSine(2205, 1, 22050, 441.0, 9000.0), 1, 22050),
        control + GxTestEncodeOgg(GxTestSine(1024, 2, 44100, 880.0, 6000.0, true), 2, 44100),
    };
}

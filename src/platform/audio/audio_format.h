// The sample format of PCM sound data and the result codes of the sound layer.
//   GxSysWaveFormat, GxSysAudioResult
#pragma once

#include <cstdint>

// One PCM format, as wave files and the sound decoders describe it. Only tag 1
// (integer PCM) with 8-bit unsigned or 16-bit signed samples, one or two
// channels, can be played.
struct GxSysWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    bool operator==(const GxSysWaveFormat&) const = default;
};

inline constexpr uint16_t kGxSysWaveFormatPcm = 1;
inline constexpr uint16_t kGxSysWaveFormatFloat = 3;

// A PCM format with the derived fields filled in.
inline GxSysWaveFormat GxSysMakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    GxSysWaveFormat f;
    f.formatTag = kGxSysWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

// Whether the mixer can play the format: PCM, 1 or 2 channels, 8 or 16 bits, a
// block that matches them and a rate of 1,000 to 200,000 Hz.
bool GxSysIsPlayableFormat(const GxSysWaveFormat& format);

// Result codes of the voice and sound-buffer operations. 0 is success; failures
// are negative 32-bit codes with the numbers the logs of the original platform
// show, so a logged "%x" reads the same.
using GxSysAudioResult = int32_t;
namespace GxSysAudioError {
inline constexpr GxSysAudioResult kOk = 0;
inline constexpr GxSysAudioResult kFail = static_cast<int32_t>(0x80004005u);
inline constexpr GxSysAudioResult kInvalidArg = static_cast<int32_t>(0x80070057u);
inline constexpr GxSysAudioResult kOutOfMemory = static_cast<int32_t>(0x8007000Eu);
// Voices.
inline constexpr GxSysAudioResult kInvalidCall = static_cast<int32_t>(0x88960001u);
inline constexpr GxSysAudioResult kDeviceInvalidated = static_cast<int32_t>(0x88960004u);
// Sound buffers.
inline constexpr GxSysAudioResult kBufferInvalidCall = static_cast<int32_t>(0x88780032u);
inline constexpr GxSysAudioResult kBufferInvalidParam = static_cast<int32_t>(0x80070057u);
inline constexpr GxSysAudioResult kControlUnavailable = static_cast<int32_t>(0x8878001Eu);
inline constexpr GxSysAudioResult kBufferLost = static_cast<int32_t>(0x88780096u);
inline constexpr GxSysAudioResult kNoDriver = static_cast<int32_t>(0x88780078u);
}  // namespace GxSysAudioError

inline bool GxSysAudioSucceeded(GxSysAudioResult r) {
    return r >= 0;
}

// What the media layer and the movie code above it exchange: result codes,
// media types, frames, graph events, and the two interfaces the caller
// implements (the byte source a movie is read from, the sink its video frames
// go to).
//   GxSysMediaResult, GxSysMediaError, GxSysMediaMajorType, GxSysMediaSubtype,
//   GxSysMediaFormatType, GxSysMediaType, GxSysMediaSample, GxSysMediaEvent,
//   GxSysMediaByteSource, GxSysMediaVideoSink
#pragma once

#include <cstdint>

// Result codes. 0 and 1 are success (1: "done, but not all of it"); failures
// are negative 32-bit codes with the numbers of the original platform, so a
// logged "%8.8X" reads the same.
using GxSysMediaResult = int32_t;
namespace GxSysMediaError {
inline constexpr GxSysMediaResult kOk = 0;
inline constexpr GxSysMediaResult kFalse = 1;
inline constexpr GxSysMediaResult kNotImpl = static_cast<int32_t>(0x80004001u);
inline constexpr GxSysMediaResult kPointer = static_cast<int32_t>(0x80004003u);
inline constexpr GxSysMediaResult kAbort = static_cast<int32_t>(0x80004004u);
inline constexpr GxSysMediaResult kFail = static_cast<int32_t>(0x80004005u);
inline constexpr GxSysMediaResult kUnexpected = static_cast<int32_t>(0x8000FFFFu);
inline constexpr GxSysMediaResult kOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr GxSysMediaResult kInvalidArg = static_cast<int32_t>(0x80070057u);
inline constexpr GxSysMediaResult kReadFault = static_cast<int32_t>(0x8003001Eu);
inline constexpr GxSysMediaResult kCannotRender = static_cast<int32_t>(0x80040218u);
inline constexpr GxSysMediaResult kWrongState = static_cast<int32_t>(0x80040227u);
inline constexpr GxSysMediaResult kInvalidFileFormat = static_cast<int32_t>(0x8004022Fu);
inline constexpr GxSysMediaResult kUnsupportedStream = static_cast<int32_t>(0x80040265u);
}  // namespace GxSysMediaError

inline bool GxSysMediaSucceeded(GxSysMediaResult r) {
    return r >= 0;
}

enum class GxSysMediaMajorType : uint8_t { None, Video, Audio, Stream };

// Stream subtypes name a container (chosen by the caller, usually from the file
// extension); video subtypes name an uncompressed pixel layout.
enum class GxSysMediaSubtype : uint8_t {
    None,
    // containers
    Avi,
    Mpeg1System,
    Mpeg1Video,
    Mpeg1VideoCD,
    QtMovie,
    Mpeg1Audio,
    Wave,
    Asf,
    Mpeg2Program,
    // video: 3 bytes blue, green, red per pixel, rows padded to 4 bytes
    Rgb24,
    // video: 4 bytes blue, green, red, unused
    Rgb32,
};

enum class GxSysMediaFormatType : uint8_t { None, VideoInfo, WaveFormatEx };

struct GxSysMediaType {
    GxSysMediaMajorType major = GxSysMediaMajorType::None;
    GxSysMediaSubtype subtype = GxSysMediaSubtype::None;
    GxSysMediaFormatType formatType = GxSysMediaFormatType::None;
    // VideoInfo: the bitmap's width and height; a positive height means rows
    // stored bottom-up.
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
};

// One uncompressed video frame, handed to the sink on the media thread.
struct GxSysMediaSample {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    int64_t startTime = 0;  // 100 ns units of movie time
    int64_t stopTime = 0;
};

// Events a graph queues for its owner.
inline constexpr int32_t kGxSysMediaEventComplete = 1;    // every stream has ended
inline constexpr int32_t kGxSysMediaEventErrorAbort = 3;  // playback stopped on an error (param1: the code)

struct GxSysMediaEvent {
    int32_t code = 0;
    int64_t param1 = 0;
    int64_t param2 = 0;
};

// The bytes of a movie. Called on the media thread while the graph runs.
class GxSysMediaByteSource {
public:
    virtual ~GxSysMediaByteSource() = default;
    virtual uint64_t GetSize() = 0;
    // Reads up to `count` bytes at `position`. kOk with *read the bytes read
    // (fewer only where the data ends); a failure code when the data cannot be
    // read.
    virtual GxSysMediaResult ReadAt(uint64_t position, uint32_t count, void* buffer, uint32_t* read) = 0;
};

// Where the video frames go. CheckMediaType and SetMediaType are called while
// the graph is built; DoRenderSample on the media thread, never after the
// graph's Close has begun.
class GxSysMediaVideoSink {
public:
    virtual ~GxSysMediaVideoSink() = default;
    virtual GxSysMediaResult CheckMediaType(const GxSysMediaType& type) = 0;
    virtual GxSysMediaResult SetMediaType(const GxSysMediaType& type) = 0;
    virtual GxSysMediaResult DoRenderSample(const GxSysMediaSample* sample) = 0;
};

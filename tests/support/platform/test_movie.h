// Small movies made by the tests themselves with FFmpeg's encoders: colour bars
// over a strip that carries the frame number, and a tone.
//   GxTestMovieKind, GxTestMovieOptions, GxTestMakeMovie, GxTestMovieBarColour,
//   GxTestMovieFrameNumber, GxTestMovieBytes
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/media_types.h"

enum class GxTestMovieKind {
    Mpeg1,  // MPEG-1 video and MPEG audio layer 2 in an MPEG-1 system stream (".mpg")
    Wmv,    // WMV2 video and WMA2 sound in ASF (".wmv")
    Avi,    // MPEG-4 video and MPEG audio layer 2 in AVI (".avi")
};

struct GxTestMovieOptions {
    GxTestMovieKind kind = GxTestMovieKind::Mpeg1;
    int width = 160;
    int height = 120;
    int fps = 25;
    int frames = 25;
    bool sound = true;
    double toneHz = 1000.0;
    double toneLevel = 0.5;  // of full scale
    int gop = 12;            // pictures from one key frame to the next
};

// The file's bytes; empty when an encoder is missing.
std::string GxTestMakeMovie(const GxTestMovieOptions& options);

// Bar 0-7 from the left: white, yellow, cyan, green, magenta, red, blue, black (0xRRGGBB).
uint32_t GxTestMovieBarColour(int bar);

// Pictures: the top three quarters hold the eight bars; the bottom quarter
// holds eight cells, white for each set bit of the frame number (bit 0 on the
// left), black otherwise. Reads the number back from a picture given as a
// function of the pixel (0xRRGGBB) at (x, y), y = 0 at the top.
int GxTestMovieFrameNumber(const std::function<uint32_t(int x, int y)>& pixel, int width, int height);

// A movie in memory as the media layer's byte source; reads can be made to
// fail from a point on.
class GxTestMovieBytes : public GxSysMediaByteSource {
public:
    explicit GxTestMovieBytes(std::string bytes) : m_Bytes(std::move(bytes)) {}
    uint64_t GetSize() override { return m_Bytes.size(); }
    GxSysMediaResult ReadAt(uint64_t position, uint32_t count, void* buffer, uint32_t* read) override;
    void FailFromNowOn() { m_Failing = true; }

private:
    std::string m_Bytes;
    bool m_Failing = false;
};

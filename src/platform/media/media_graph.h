// A movie graph: reads a movie from a byte source, decodes it on a media
// thread of its own, hands each video frame to a sink at its time on the movie
// clock and plays the sound on a voice of the installed mixer.
//   GxSysMediaGraph
//
// The movie clock is the sound's position (the frames its voice has played)
// while there is sound, else the injectable clock of platform/sys/clock.h,
// times the rate. Frames that are late are skipped: only the newest frame that
// is due is converted and handed over.
//
// Every call but WaitUntilIdle belongs to one owning thread; the sink is called
// on the media thread only, and never once Close has begun.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/media_types.h"

struct GxSysMediaGraphImpl;

// The rate a Windows Media (ASF) reader is started at for a playing rate: it
// knows normal play and fast play (key frames only), forwards and backwards.
// 0 up to 10 give 1.0, 10 and above 10.0; between -1 and 0 -1.0, -10 to -1 as
// they are, below -10 -10.0.
double GxSysMediaReaderRate(double rate);

class GxSysMediaGraph {
public:
    GxSysMediaGraph();
    ~GxSysMediaGraph();  // Close
    GxSysMediaGraph(const GxSysMediaGraph&) = delete;
    GxSysMediaGraph& operator=(const GxSysMediaGraph&) = delete;

    // Reads the movie's headers through the source (not owned; it must outlive
    // the graph's Close). `container` is what the caller expects (from the file
    // extension); the contents decide. kInvalidFileFormat when no known
    // container or no stream is found, kReadFault when the source failed,
    // kWrongState when already open, kNotImpl when FFmpeg's decoding libraries
    // cannot be loaded (media_library.h; the first Open of the process loads them).
    GxSysMediaResult Open(GxSysMediaByteSource* source, GxSysMediaSubtype container);

    // Connects the streams and starts the media thread, stopped at position 0:
    // the first video stream goes to the sink (offered 24-bit RGB rows,
    // bottom-up, at the stream's size), the first audio stream to a voice.
    // kOk when every stream was connected, kFalse when only some were (a
    // missing decoder, a sink that refused), a failure when none was. Without
    // a sound output the sound is decoded and dropped.
    GxSysMediaResult Render(GxSysMediaVideoSink* sink);
    bool HasVideo() const;
    // A sound stream was connected (whether or not an output plays it).
    bool HasAudio() const;

    GxSysMediaResult Run();
    // Pauses at the current position.
    GxSysMediaResult Stop();
    bool IsRunning() const;

    // Seconds of movie time, from 0 at the movie's first sample.
    GxSysMediaResult SetPosition(double seconds);
    double GetPosition() const;
    // From the file; 0 when it does not say.
    double GetDuration() const;
    // Playing reaches the stop time: the stream ends there, once. Negative: none.
    GxSysMediaResult SetStopTime(double seconds);
    // The stop time, or the duration when none is set.
    double GetStopTime() const;
    // Greater than 0; the sound follows up to twice its speed. kInvalidArg
    // otherwise.
    GxSysMediaResult SetRate(double rate);
    double GetRate() const;
    // ASF movies: the reader's rate (GxSysMediaReaderRate of the rate) taken
    // at each Run from a stop, as their reader is started then; at 10 only
    // their key frames are decoded. The rate itself goes on scaling the clock.
    // 1.0 for other containers.
    double GetReaderRate() const;
    // Hundredths of a decibel, -10000 (silent) to 0 (full). kNotImpl without
    // sound, kInvalidArg outside the range.
    GxSysMediaResult SetVolume(int32_t hundredthsDb);
    int32_t GetVolume() const;

    // Takes the oldest queued event, waiting up to the time-out (real time)
    // for one; kAbort when none came.
    GxSysMediaResult GetEvent(GxSysMediaEvent* event, uint32_t timeoutMs);

    // Stops the media thread and joins it, then lets the voice, the decoders
    // and the source go. The graph can be opened again.
    void Close();

    // Blocks until the media thread has done all that is due at the clock's
    // reading when it is called (frames presented, sound queued, the end
    // noticed) and waits for time to pass. For tests that drive the clock by
    // hand. False when that took longer than the time-out.
    bool WaitUntilIdle(uint32_t timeoutMs = 10000);

private:
    std::unique_ptr<GxSysMediaGraphImpl> m_Impl;
};

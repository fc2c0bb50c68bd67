// The inside of a movie graph: FFmpeg's objects in owning pointers (freed
// through the library table, which was loaded before any of them was made),
// the movie clock, and the state the owner's thread and the media thread share.
//   GxSysMediaClock, GxSysMediaGraphImpl
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/voice.h"
#include "platform/media/media_library.h"
#include "platform/media/media_types.h"
#include "platform/sys/thread.h"

struct GxSysAvFormatFree {
    void operator()(AVFormatContext* f) const { GxSysMediaCalls().avformat_close_input(&f); }
};
struct GxSysAvCodecFree {
    void operator()(AVCodecContext* c) const { GxSysMediaCalls().avcodec_free_context(&c); }
};
struct GxSysAvFrameFree {
    void operator()(AVFrame* f) const { GxSysMediaCalls().av_frame_free(&f); }
};
struct GxSysAvPacketFree {
    void operator()(AVPacket* p) const { GxSysMediaCalls().av_packet_free(&p); }
};
struct GxSysSwsFree {
    void operator()(SwsContext* s) const { GxSysMediaCalls().sws_freeContext(s); }
};
struct GxSysSwrFree {
    void operator()(SwrContext* s) const { GxSysMediaCalls().swr_free(&s); }
};
struct GxSysAvioFree {
    void operator()(AVIOContext* io) const {
        GxSysMediaCalls().av_freep(&io->buffer);
        GxSysMediaCalls().avio_context_free(&io);
    }
};
using GxSysAvFormatPtr = std::unique_ptr<AVFormatContext, GxSysAvFormatFree>;
using GxSysAvCodecPtr = std::unique_ptr<AVCodecContext, GxSysAvCodecFree>;
using GxSysAvFramePtr = std::unique_ptr<AVFrame, GxSysAvFrameFree>;
using GxSysAvPacketPtr = std::unique_ptr<AVPacket, GxSysAvPacketFree>;
using GxSysSwsPtr = std::unique_ptr<SwsContext, GxSysSwsFree>;
using GxSysSwrPtr = std::unique_ptr<SwrContext, GxSysSwrFree>;
using GxSysAvioPtr = std::unique_ptr<AVIOContext, GxSysAvioFree>;

// The movie clock, in seconds of movie time. While it follows the voice, its
// reading is the position where the voice's sound was counted from plus the
// frames the voice has played since; otherwise the injectable clock's time
// since the last start, times the rate. Read from both threads.
class GxSysMediaClock {
public:
    void AttachVoice(GxSysAudioSourceVoice* voice);
    // Moves the reading to `position`; the sound is counted from here.
    void Set(double position);
    void Start();
    // Keeps the reading.
    void Pause();
    void SetRate(double rate);
    // The sound has ended (or cannot keep up): the injectable clock carries on
    // from the current reading until the next Set.
    void FollowSystemClock();
    bool FollowsVoice() const;
    double Now() const;

private:
    double NowLocked() const;
    void Rebase();

    mutable std::mutex m_Mutex;
    GxSysAudioSourceVoice* m_Voice = nullptr;
    bool m_Running = false;
    bool m_FollowVoice = false;
    double m_Rate = 1.0;
    double m_BasePosition = 0.0;
    int64_t m_BaseUs = 0;
    uint64_t m_BaseSamples = 0;
};

// A decoded video frame waiting for its time.
struct GxSysMediaVideoFrame {
    GxSysAvFramePtr frame;
    double time = 0.0;
};

struct GxSysMediaIo {
    GxSysMediaByteSource* source = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    GxSysMediaResult error = GxSysMediaError::kOk;  // the source's last failure
};

struct GxSysMediaGraphImpl {
    // ---- built by Open and Render on the owner's thread; read-only while the media thread runs
    GxSysMediaIo io;
    GxSysAvioPtr avio;
    GxSysAvFormatPtr format;
    GxSysMediaSubtype container = GxSysMediaSubtype::None;
    double startOffset = 0.0;  // the container's first time, seconds
    double duration = 0.0;
    int videoIndex = -1;
    int audioIndex = -1;
    GxSysAvCodecPtr video;
    GxSysAvCodecPtr audio;
    double frameDuration = 0.04;
    GxSysMediaVideoSink* sink = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t pitch = 0;
    std::unique_ptr<GxSysAudioEngine> engine;
    std::unique_ptr<GxSysAudioMasteringVoice> master;
    std::unique_ptr<GxSysAudioSourceVoice> voice;
    GxSysMediaClock clock;
    GxSysThread thread;
    int32_t volume = 0;

    // ---- guarded by `lock`; the media thread holds it while it works
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    uint64_t wakeGeneration = 0;  // raised by every request to the media thread
    uint64_t idleGeneration = 0;  // the last request the media thread has caught up with
    bool quit = false;
    bool running = false;
    bool ended = false;       // the end was reported; nothing more until a seek or a restart
    bool inputEnded = false;  // no more packets; the decoders are drained
    int retries = 0;          // reads in a row that asked to be tried again
    double stopTime = -1.0;
    double rate = 1.0;
    double readerRate = 1.0;       // ASF: taken from `rate` at each start
    double videoSkipUntil = -1.0;  // after a seek: frames that end before this are dropped
    double videoEnd = -1.0;        // where the last picture taken from the queue ends
    bool showFirst = true;         // the first picture after a start or seek is shown at once
    double seekFrom = 0.0;         // where the last seek of the input aimed
    double seekBack = 0.5;         // how much further back the next try goes
    bool seekCheck = false;        // the next picture out is the first after a seek of the input
    bool repositioned = false;     // the input was sought while a packet was decoded
    double lastPictureTime = 0.0;  // of the last picture decoded since the input was sought
    bool lastPictureKnown = false;
    std::deque<GxSysMediaVideoFrame> videoQueue;
    GxSysAvPacketPtr packet;
    GxSysAvFramePtr decoded;
    GxSysSwsPtr sws;
    std::vector<uint8_t> rgb;
    // Sound: converted to 44,100 Hz stereo 16-bit, gathered into pieces; pieces
    // wait for room in the voice's queue, and stay alive until played.
    GxSysSwrPtr swr;
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};
    double audioNextTime = 0.0;  // where the next sound sample belongs
    bool audioExact = true;      // the next chunk is the first after a start or seek
    std::vector<uint8_t> audioFilling;
    std::deque<std::vector<uint8_t>> audioWaiting;
    std::deque<std::vector<uint8_t>> audioSubmitted;
    uint64_t audioQueuedFrames = 0;  // submitted since the last flush
    uint64_t audioBaseSamples = 0;   // the voice's count at the last flush

    // ---- events, under their own lock so the owner never waits for the media thread
    std::mutex eventLock;
    std::condition_variable eventArrived;
    std::deque<GxSysMediaEvent> events;

    // media_stream.cpp
    GxSysMediaResult OpenInput(GxSysMediaByteSource* source, GxSysMediaSubtype container);
    GxSysMediaResult ConnectVideo(GxSysMediaVideoSink* target);
    GxSysMediaResult ConnectAudio();
    void SeekInput(double position);
    void Reposition(double from);
    // Queues the decoded picture at its time; false when it made the input seek again.
    bool TakePicture(const AVStream& stream);
    // Seeks the input again from further back than the last try.
    void SeekFurtherBack();
    // Reads one packet and decodes it; at the end drains the decoders and sets inputEnded.
    void ReadOne();
    void FreeStreams();
    // media_convert.cpp
    void Present(const GxSysMediaVideoFrame& frame);
    void TakeSound(const AVFrame& frame);
    void FlushSoundPieces();
    void SubmitSound();
    void ReleasePlayedSound();
    void DropSound();
    double QueuedSoundSeconds();
    // media_graph.cpp
    void Queue(int32_t code, int64_t param1);
    std::chrono::microseconds Work();
    void ThreadMain();
    void EndOfStream();
    void Wake();
};

inline constexpr uint32_t kGxSysMediaSoundRate = 44100;
inline constexpr uint32_t kGxSysMediaSoundBlock = 4;  // stereo 16-bit

// Queue-fed voices: an engine over the mixer, its output ("mastering") voice
// and source voices that play queued pieces of PCM one after the other without
// a gap, with a volume, an output matrix and a frequency ratio.
//   GxSysAudioEngine, GxSysAudioMasteringVoice, GxSysAudioSourceVoice,
//   GxSysAudioVoiceCallback, GxSysAudioPiece, GxSysAudioVoiceState,
//   GxSysAudioDeviceDetails
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_format.h"
#include "platform/audio/mixer.h"

class GxSysVoiceChannel;

// Raised on the mixing thread, without the mixer's lock; a callback may call
// its voice, but should be short.
class GxSysAudioVoiceCallback {
public:
    virtual ~GxSysAudioVoiceCallback() = default;
    virtual void OnBufferStart(void* /*context*/) {}
    // The piece has been played and its memory is the caller's again.
    virtual void OnBufferEnd(void* /*context*/) {}
    // A piece with the end-of-stream flag ended.
    virtual void OnStreamEnd() {}
    virtual void OnLoopEnd(void* /*context*/) {}
};

inline constexpr uint32_t kGxSysAudioEndOfStream = 0x40;
inline constexpr uint32_t kGxSysAudioLoopInfinite = 255;
inline constexpr uint32_t kGxSysAudioMaxQueued = 64;
inline constexpr float kGxSysAudioMaxFrequencyRatio = 2.0f;

// One queued piece. The data is not copied: it must stay valid and unchanged
// until its OnBufferEnd (or until the voice is flushed or destroyed).
struct GxSysAudioPiece {
    uint32_t flags = 0;  // kGxSysAudioEndOfStream
    uint32_t bytes = 0;
    const uint8_t* data = nullptr;
    uint32_t playBegin = 0;   // first frame played
    uint32_t playLength = 0;  // frames; 0 = to the end of the data
    uint32_t loopBegin = 0;   // frames, inside the played region
    uint32_t loopLength = 0;  // frames; 0 = to the end of the played region
    uint32_t loopCount = 0;   // further passes of the loop region; 255 = endless
    void* context = nullptr;
};

struct GxSysAudioVoiceState {
    void* currentContext = nullptr;  // the piece now playing
    uint32_t buffersQueued = 0;      // pieces not yet finished, the one playing included
    uint64_t samplesPlayed = 0;      // frames read since the voice was made
};

struct GxSysAudioDeviceDetails {
    GxSysWaveFormat outputFormat;
    uint32_t channelMask = 0;  // speaker bits: front left 1, front right 2
};

class GxSysAudioSourceVoice {
public:
    ~GxSysAudioSourceVoice();  // destroys the voice; waits for a callback in flight
    GxSysAudioSourceVoice(const GxSysAudioSourceVoice&) = delete;
    GxSysAudioSourceVoice& operator=(const GxSysAudioSourceVoice&) = delete;

    // The operation set of the original interface is accepted and ignored:
    // every change takes effect at once.
    GxSysAudioResult Start(uint32_t flags = 0, uint32_t operationSet = 0);
    // Pauses: the queue and the position stay.
    GxSysAudioResult Stop(uint32_t flags = 0, uint32_t operationSet = 0);
    GxSysAudioResult SubmitSourceBuffer(const GxSysAudioPiece& piece);
    // Drops the queued pieces (each gets its OnBufferEnd); a started voice keeps
    // the one it is playing.
    GxSysAudioResult FlushSourceBuffers();
    void GetState(GxSysAudioVoiceState& state) const;
    bool IsStarted() const;

    GxSysAudioResult SetVolume(float volume, uint32_t operationSet = 0);
    void GetVolume(float& volume) const;
    // Gains from each source channel to each output channel, source-major
    // (coefficient [src * destinationChannels + dst]); the destination has 2.
    GxSysAudioResult SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels,
                                     const float* coefficients, uint32_t operationSet = 0);
    void GetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels, float* coefficients) const;
    GxSysAudioResult SetFrequencyRatio(float ratio, uint32_t operationSet = 0);
    void GetFrequencyRatio(float& ratio) const;

    const GxSysWaveFormat& GetFormat() const { return m_Format; }

private:
    friend class GxSysAudioEngine;
    GxSysAudioSourceVoice(GxSysAudioMixer& mixer, const GxSysWaveFormat& format, float maxRatio,
                          GxSysAudioVoiceCallback* callback);
    void ApplyGains();

    GxSysAudioMixer& m_Mixer;
    GxSysWaveFormat m_Format;
    float m_MaxRatio;
    std::shared_ptr<GxSysVoiceChannel> m_Channel;
    // Parameters (under the mixer's lock).
    float m_Volume = 1.0f;
    float m_Matrix[2][2];
    float m_Ratio = 1.0f;
};

// The engine's output: while it lives the mixer's output is open.
class GxSysAudioMasteringVoice {
public:
    ~GxSysAudioMasteringVoice();
    GxSysAudioMasteringVoice(const GxSysAudioMasteringVoice&) = delete;
    GxSysAudioMasteringVoice& operator=(const GxSysAudioMasteringVoice&) = delete;

private:
    friend class GxSysAudioEngine;
    explicit GxSysAudioMasteringVoice(class GxSysAudioEngine& engine) : m_Engine(engine) {}
    GxSysAudioEngine& m_Engine;
};

class GxSysAudioEngine {
public:
    // An engine over the mixer (the installed one when none is given).
    explicit GxSysAudioEngine(GxSysAudioMixer& mixer = GxSysAudioGetMixer());
    ~GxSysAudioEngine();
    GxSysAudioEngine(const GxSysAudioEngine&) = delete;
    GxSysAudioEngine& operator=(const GxSysAudioEngine&) = delete;

    // Opens the output (the SDL device on first use in device mode). Null with
    // kNoDriver in `result` when no device opens, kInvalidCall when one exists.
    std::unique_ptr<GxSysAudioMasteringVoice> CreateMasteringVoice(GxSysAudioResult* result = nullptr);
    // The output: 2 channels at 44,100 Hz, front left and right.
    GxSysAudioResult GetDeviceDetails(GxSysAudioDeviceDetails& details) const;
    // A source voice for a playable PCM format; needs the mastering voice.
    // The callback (may be null) must outlive the voice.
    std::unique_ptr<GxSysAudioSourceVoice> CreateSourceVoice(const GxSysWaveFormat& format,
                                                             float maxFrequencyRatio,
                                                             GxSysAudioVoiceCallback* callback,
                                                             GxSysAudioResult* result = nullptr);
    GxSysAudioMixer& Mixer() { return m_Mixer; }

private:
    friend class GxSysAudioMasteringVoice;
    GxSysAudioMixer& m_Mixer;
    bool m_HasMaster = false;
};

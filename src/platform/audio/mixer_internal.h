// What the voice kinds share with the mixer: the channel that the mixer reads
// frames from, with its resampler state, and the deliveries (voice callbacks,
// event signals) that a render raises once it has let go of the mixer's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/mixer.h"

class GxSysEvent;
class GxSysAudioVoiceCallback;

enum class GxSysMixDeliveryKind { Event, BufferStart, BufferEnd, StreamEnd, LoopEnd };

// One callback or event signal to raise after the render.
struct GxSysMixDelivery {
    GxSysMixDeliveryKind kind;
    GxSysEvent* event;                  // kind Event
    GxSysAudioVoiceCallback* callback;  // the other kinds
    void* context;
};

// A source of frames inside the mixer. Every member is used under the mixer's
// lock only.
class GxSysMixChannel {
public:
    GxSysMixChannel() = default;
    virtual ~GxSysMixChannel() = default;
    GxSysMixChannel(const GxSysMixChannel&) = delete;
    GxSysMixChannel& operator=(const GxSysMixChannel&) = delete;

    // The contiguous frames readable at the read position; null when nothing
    // can be read now (stopped, starved, ended).
    virtual const uint8_t* ReadSpan(uint32_t* frames) = 0;
    // `frames` frames of the last span were read; the source moves on and
    // queues what that raises.
    virtual void Advance(uint32_t frames, std::vector<GxSysMixDelivery>& out) = 0;
    // Whether the source is playing (a stopped source still finishes the one or
    // two frames its resampler holds, so a pause loses nothing).
    virtual bool IsRunning() const = 0;
    // Whether the source would give a frame now; a running source that is
    // starved is silent, and the device may pause until it is fed.
    virtual bool IsAudible() const { return IsRunning(); }
    // A test fault: the channel's memory is lost until restored `refusals`+1 times.
    virtual void Lose(int32_t /*refusals*/) {}

    // The format read; sets the sample decoder.
    void SetFormat(const GxSysWaveFormat& format);
    const GxSysWaveFormat& Format() const { return m_Format; }
    // Source frames read per output frame (rate ratio times pitch).
    void SetStep(double sourcePerOutput);
    // Gain from each source channel (0 left/mono, 1 right) to each output channel.
    void SetGains(float leftToLeft, float leftToRight, float rightToLeft, float rightToRight);
    // Forgets the frames the resampler holds: the next frame mixed is the one
    // at the read position.
    void ResetResampler();

    // Mixes `frames` output frames into the stereo accumulator.
    void Mix(float* accumulator, uint32_t frames, std::vector<GxSysMixDelivery>& out);
    bool IsPrimed() const { return m_Primed; }

    // Delivery bookkeeping (mixer.cpp).
    bool m_Dead = false;
    int32_t m_InFlight = 0;

private:
    static constexpr uint64_t kOne = uint64_t{1} << 32;
    bool Fetch(float* frame, std::vector<GxSysMixDelivery>& out);
    bool Step(std::vector<GxSysMixDelivery>& out);
    void FinishSpan(std::vector<GxSysMixDelivery>& out);

    GxSysWaveFormat m_Format;
    void (*m_Decode)(const uint8_t*, float*) = nullptr;
    float m_Gain[2][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    uint64_t m_Step = kOne;
    uint64_t m_Frac = kOne;
    float m_Cur[2] = {0.0f, 0.0f};
    float m_Next[2] = {0.0f, 0.0f};
    bool m_HaveNext = false;
    bool m_Primed = false;
    const uint8_t* m_Span = nullptr;
    uint32_t m_SpanFrames = 0;
    uint32_t m_SpanUsed = 0;
};

// The mixer's channel list and lock, for the voice kinds.
struct GxSysMixerAccess {
    static std::mutex& Mutex(GxSysAudioMixer& m) { return m.m_Mutex; }
    static void Add(GxSysAudioMixer& m, std::shared_ptr<GxSysMixChannel> channel);
    // Removes the channel; once this returns no callback or event of it is
    // raised any more. Waits for one in flight unless called from inside it.
    // The caller holds `lock` (on the mixer's mutex).
    static void Remove(GxSysAudioMixer& m, GxSysMixChannel* channel, std::unique_lock<std::mutex>& lock);
    // Calls Lose on every channel.
    static void LoseAll(GxSysAudioMixer& m, int32_t refusals);
    // A channel was started or fed: a device paused for want of sound resumes.
    // Called without the mixer's lock.
    static void Wake(GxSysAudioMixer& m) { m.Wake(); }
    // Raises deliveries of one channel at once, on the calling thread: `lock`
    // (held on the mixer's mutex) is let go around each call.
    static void DeliverNow(GxSysAudioMixer& m, const std::shared_ptr<GxSysMixChannel>& channel,
                           const std::vector<GxSysMixDelivery>& what, std::unique_lock<std::mutex>& lock);
};

// A sound streamed through one voice: a thread of the buffer's own refills
// half-second pieces from the decoder whenever the voice has finished one.
//   GxAudioBufferStream, GxAudioVoiceContext
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/object_base.h"
#include "platform/audio/voice.h"
#include "platform/sys/event.h"
#include "platform/sys/thread.h"
#include "sound/decode/sound_loader.h"

// Signals the buffer's thread each time the voice has finished a piece.
class GxAudioVoiceContext final : public GxSysAudioVoiceCallback {
public:
    void OnBufferEnd(void*) override { m_Event.Set(); }
    GxSysEvent& Event() { return m_Event; }

private:
    GxSysEvent m_Event;
};

class GxAudioBufferStream {
public:
    static constexpr uint32_t kReadBuffers = 4;

    GxAudioBufferStream() = default;
    // Resets, then ends the thread through its quit event and joins it.
    virtual ~GxAudioBufferStream();
    GxAudioBufferStream(const GxAudioBufferStream&) = delete;
    GxAudioBufferStream& operator=(const GxAudioBufferStream&) = delete;

    // Takes an open decoder (not owned) and makes the voice; the thread is
    // started by the first successful Create and lives until destruction.
    bool Create(GxSoundLoaderBase* loader);
    bool Play(int32_t loopCount, uint32_t operationSet, uint32_t startSample, uint32_t loopStartSample,
              float volume, int32_t pan);
    // Queues about a second from `startSample` and starts the voice. A loop
    // count of n plays the loop region n more times; -1 repeats it until
    // stopped.
    bool StartStream(int32_t loopCount, uint32_t unused, uint32_t startSample, uint32_t loopStartSample);
    // Silences and stops the voice; its queue stays until Reset.
    bool Stop();
    // Started, with at least one piece queued: false at once after Stop.
    bool IsPlaying();
    bool SetVolume(float volume);
    bool GetVolume(float* volume);
    bool SetPan(int32_t pan);
    bool GetPan(int32_t* pan);
    uint32_t GetTotalFigure();
    uint32_t GetDataBytes();
    int32_t GetLoopsLeft();
    // Stops, flushes and destroys the voice and clears the stream's state; the
    // thread and the read buffers stay.
    void Reset();
    // Routes the source channels to the two output channels (positional sound).
    bool SetOutputMatrix(uint32_t sourceChannels, const float* coefficients);

    // The event the voice sets after each piece (tests wait until the thread
    // has taken every signal).
    GxSysEvent& RefillEvent() { return m_Context.Event(); }

private:
    // One refill: one read buffer filled across loop passes and queued.
    void ReadBuffer();
    void ThreadLoop();

    GxMutex m_Mutex;
    std::unique_ptr<GxSysAudioSourceVoice> m_Voice;
    GxSoundLoaderBase* m_Loader = nullptr;
    uint32_t m_TotalFigure = 0;
    uint32_t m_DataBytes = 0;
    uint32_t m_ReadBufferSize = 0;
    GxSysThread m_Thread;
    GxSysEvent m_Quit;
    uint32_t m_LoopStart = 0;
    uint32_t m_LoopEnd = 0;
    int32_t m_LoopCounter = 0;
    float m_VolumeCache = 3.0f;
    std::array<std::vector<uint8_t>, kReadBuffers> m_ReadBuffers;
    GxAudioVoiceContext m_Context;
    uint32_t m_ReadPosition = 0;
    uint32_t m_NextReadBuffer = 0;
    GxSysWaveFormat m_Format;
    GxSysAudioVoiceState m_VoiceState;
};

// The players of the voice back end: each owns one buffer, turns positions in
// milliseconds into samples, runs volume fades from the manager's update and,
// when positional sound is on for it, places its sound against the listener.
//   GxAudioPlayerBase    - fades, play fields, the emitter   (audio_player.cpp)
//   GxAudioPlayerOver    - a player over its one buffer's volume and state
//   GxAudioPlayerStatic  - a sound decoded whole (one-shots) (audio_player_static.cpp)
//   GxAudioPlayerStream  - a file streamed (the 32 channels) (audio_player_stream.cpp)
// Volumes are linear (1.0 unchanged, 0.0 silent); times are milliseconds of
// the injectable clock; loop counts are further passes (-1 endless).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math_vector.h"
#include "platform/audio/panner.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"
#include "sound/decode/wav_data.h"
#include "sound/sound_fade.h"
#include "sound/xaudio2/audio_buffer_static.h"
#include "sound/xaudio2/audio_buffer_stream.h"

class GxAudioPlayerBase {
public:
    enum FadeMode : int32_t {
        kFadeNone = GxSoundFade<float>::kNone,
        kFadeIn = GxSoundFade<float>::kFadingIn,
        kFadeOut = GxSoundFade<float>::kFadingOut,
    };

    GxAudioPlayerBase();
    virtual ~GxAudioPlayerBase() = default;
    GxAudioPlayerBase(const GxAudioPlayerBase&) = delete;
    GxAudioPlayerBase& operator=(const GxAudioPlayerBase&) = delete;

    // The global player counter's current value: right after construction,
    // the new player's serial.
    static uint32_t GetSerial();

    virtual bool Stop() = 0;
    // 0 stops at once; else the volume falls to 0 over `ms` and the update at
    // its end stops the sound.
    bool FadeOut(uint32_t ms);
    // During a fade-in `volume` becomes its end point, during a fade-out its
    // starting point; otherwise the volume changes at once.
    bool SetVolume(float volume);
    virtual bool SetPan(int32_t pan) = 0;
    float GetVolume();
    int32_t GetPan() const { return 0; }
    // Milliseconds since the end of a fade that no update has handled yet.
    uint32_t GetFadeOvertime() const;
    float GetTargetVolume() const { return m_Fade.GetTarget(); }
    virtual int32_t GetLoopCount() = 0;
    virtual bool IsPlaying() = 0;
    int32_t GetFadeState() const { return m_Fade.GetState(); }
    // A fade the next update steps: the update leaves a player that plays
    // nothing alone, so a fade asked of a silent channel (the push sound's
    // fade of the system voice) is none.
    bool HasFadeToStep() { return GetFadeState() != 0 && IsPlaying(); }
    uint32_t GetPlayStart() const { return m_PlayStart; }
    uint32_t GetLength() const { return m_Length; }
    // Ends a running fade at once (a fade-out stops the sound).
    bool FinishFade();
    // Steps the fade; false when the sound no longer plays.
    virtual bool Update();
    // Recomputes the output matrix from the emitter and the listener (only for
    // players started with positional sound).
    void Update3D(const GxSysAudio3DInstance& instance, const GxSysAudio3DListener& listener, uint32_t flags,
                  bool changed);

protected:
    virtual bool BufferSetVolume(float volume) = 0;
    virtual bool BufferGetVolume(float* volume) = 0;
    virtual bool BufferSetOutputMatrix(uint32_t sourceChannels, const float* coefficients) = 0;
    // Sets what a step of the fade asks for (stopping after a fade-out).
    void ApplyFadeStep(GxSoundFade<float>::Step step, float volume);

    // What every start records once its decoder is known.
    void TakeSoundShape(const GxSoundLoaderBase& decoder, bool use3D, const GxVector4* position,
                        const GxVector4* front);
    // The fade set-up of a start: silent and fading in when `fadeInMs` is set.
    // Returns the volume the buffer starts at.
    float BeginFade(uint32_t startMs, uint32_t fadeInMs, float volume);
    void ClearPlayFields();
    uint32_t MsToSamples(uint32_t ms) const;
    // Opens the file decoder of the name's kind; an unknown kind is reported
    // (with the text both player kinds share), a failed open has been.
    static bool OpenFile(const GxWString& name, std::unique_ptr<GxSoundLoaderBase>& decoder);

    // Play fields.
    GxSoundFade<float> m_Fade{0.0f};
    uint32_t m_PlayStart = 0;
    uint32_t m_StartPosition = 0;
    uint32_t m_LoopPosition = 0;
    uint32_t m_Length = 0;
    uint32_t m_TotalSamples = 0;
    uint32_t m_SampleRate = 0;

    // Positional sound.
    GxVector4 m_Position;
    GxVector4 m_Front{0.0f, 0.0f, 1.0f, 0.0f};
    GxVector4 m_Top{0.0f, 1.0f, 0.0f, 0.0f};
    const GxVector4* m_PositionSource = nullptr;
    const GxVector4* m_FrontSource = nullptr;
    std::array<float, 64> m_Coefficients{};
    GxSysAudio3DDsp m_Dsp;
    GxSysAudio3DCone m_EmitterCone;
    std::array<GxSysAudio3DCurvePoint, 2> m_VolumePoints;
    std::array<GxSysAudio3DCurvePoint, 3> m_LfePoints;
    std::array<GxSysAudio3DCurvePoint, 3> m_ReverbPoints;
    GxSysAudio3DCurve m_VolumeCurve, m_LfeCurve, m_ReverbCurve;
    std::array<float, 8> m_Azimuths{};
    GxSysAudio3DEmitter m_Emitter;
    bool m_Use3D = true;
};

// A player over its one buffer: the volume, the output matrix and whether it
// plays are the buffer's.
template <typename BufferType>
class GxAudioPlayerOver : public GxAudioPlayerBase {
public:
    bool IsPlaying() override { return m_Buffer.IsPlaying(); }
    BufferType& Buffer() { return m_Buffer; }

protected:
    bool BufferSetVolume(float volume) override { return m_Buffer.SetVolume(volume); }
    bool BufferGetVolume(float* volume) override { return m_Buffer.GetVolume(volume); }
    bool BufferSetOutputMatrix(uint32_t channels, const float* c) override {
        return m_Buffer.SetOutputMatrix(channels, c);
    }

    BufferType m_Buffer;
};

class GxAudioPlayerStatic final : public GxAudioPlayerOver<GxAudioBufferStatic> {
public:
    GxAudioPlayerStatic() = default;
    ~GxAudioPlayerStatic() override { Stop(); }

    bool PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4* position,
                      const GxVector4* front);
    bool PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4& position,
                      const GxVector4& front);
    bool PlayFromFile(const std::string& ansiName, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4* position,
                      const GxVector4* front);
    bool PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4* position,
                        const GxVector4* front);
    bool PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4& position,
                        const GxVector4& front);

    bool Stop() override;
    bool SetPan(int32_t) override { return true; }
    int32_t GetLoopCount() override { return m_Buffer.GetLoopCount(); }
    // A finished sound gives its voice back.
    bool Update() override;

private:
    // Plays the sound of an open decoder; `seekMessage` is the report for a
    // start beyond its end.
    bool Start(GxSoundLoaderBase& decoder, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
               uint32_t fadeInMs, float volume, int32_t pan, bool use3D, const GxVector4* position,
               const GxVector4* front, const GxWString& seekMessage);
};

class GxAudioPlayerStream final : public GxAudioPlayerOver<GxAudioBufferStream> {
public:
    GxAudioPlayerStream() = default;
    ~GxAudioPlayerStream() override { Stop(); }

    bool PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs, bool use3D,
                      const GxVector4* position, const GxVector4* front);
    bool PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs, bool use3D,
                      const GxVector4& position, const GxVector4& front);
    bool PlayFromFile(const std::string& ansiName, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                      uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs, bool use3D,
                      const GxVector4* position, const GxVector4* front);
    bool PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs, bool use3D,
                        const GxVector4* position, const GxVector4* front);
    bool PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs, bool use3D,
                        const GxVector4& position, const GxVector4& front);

    // Resets the buffer (its voice goes) and deletes the decoder.
    bool Stop() override;
    bool SetPan(int32_t pan) override { return m_Buffer.SetPan(pan); }
    int32_t GetLoopCount() override { return m_Buffer.GetLoopsLeft(); }

private:
    bool Start(int32_t loopCount, uint32_t operationSet, uint32_t startMs, uint32_t fadeInMs, float volume,
               int32_t pan, uint32_t loopMs, bool use3D, const GxVector4* position, const GxVector4* front,
               const GxWString& seekMessage);

    std::unique_ptr<GxSoundLoaderBase> m_Decoder;
};

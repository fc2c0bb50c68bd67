// What the ring-buffer back end's manager drives: a player opens a decoder
// for a file or a decoded sound, fills its buffer, starts it at a position
// with a volume and pan, fades it in or out over time, reports whether it
// still plays and hands its 3D position to the buffer. The two kinds are in
// sound_player_static.h and sound_player_stream.h.
//   GxSoundPlayerBase
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"
#include "sound/dsound/sound_buffer_3d.h"
#include "sound/sound_fade.h"

class GxSoundPlayerBase {
public:
    // The volume the players treat as silence, in hundredths of a decibel.
    static constexpr int32_t kSilence = -6400;

    GxSoundPlayerBase();
    virtual ~GxSoundPlayerBase() = default;
    GxSoundPlayerBase(const GxSoundPlayerBase&) = delete;
    GxSoundPlayerBase& operator=(const GxSoundPlayerBase&) = delete;

    // The number of players made in the process when this one was made.
    uint32_t GetSerial() const { return m_Serial; }

    // Stops at once and lets go of what the play held.
    virtual bool Stop() = 0;
    // Fades from the volume now to silence over `ms`, then stops; 0 stops at once.
    bool FadeOut(uint32_t ms);
    // While a fade-in runs, where it ends; while a fade-out runs, where it
    // starts from; otherwise the volume now.
    bool SetVolume(int32_t volume);
    virtual bool SetPan(int32_t pan) = 0;
    virtual bool GetVolume(int32_t* volume) = 0;
    virtual bool GetPan(int32_t* pan) = 0;
    virtual int32_t GetLoopCount() = 0;
    virtual bool IsPlaying() = 0;
    // Milliseconds since a running fade's end that no update has handled.
    uint32_t GetFadeOvertime() const;
    int32_t GetTargetVolume() const { return m_Fade.GetTarget(); }
    // 0 none, 1 fading in, 2 fading out.
    int32_t GetFadeState() const { return m_Fade.GetState(); }
    // A fade the next update steps: the update leaves a player that plays
    // nothing alone, so a fade asked of a silent channel (the push sound's
    // fade of the system voice) is none.
    bool HasFadeToStep() { return GetFadeState() != 0 && IsPlaying(); }
    // Clock milliseconds of the last play.
    uint32_t GetPlayStart() const { return m_PlayStart; }
    // Milliseconds of the sound (of the range, for a range play).
    uint32_t GetLength() const { return m_Length; }
    // Ends a running fade at once at its target (stopping after a fade-out).
    bool FinishFade();
    // Every fourth main-loop pass: steps the fade. False once the sound no
    // longer plays.
    bool Update();

    // Positional values, handed to the buffer only when they change.
    bool Set3DPosition(const GxVector3& position);
    bool Get3DPosition(GxVector3* position);
    bool SetConeOrientation(const GxVector3& orientation);
    const GxVector3& GetStoredOrientation() const { return m_Orientation; }
    bool SetMinDistance(float distance);
    bool GetMinDistance(float* distance);
    bool SetMaxDistance(float distance);
    bool GetMaxDistance(float* distance);
    bool SetConeAngle(uint32_t inside, uint32_t outside);
    bool GetConeAngle(uint32_t* inside, uint32_t* outside);
    bool GetConeOrientation(GxVector3* orientation);
    // Reads the position and orientation sources given at the play, hands
    // them to the buffer and commits them deferred.
    void Update3D();

    // Frames of `ms` milliseconds at `rate` (negative times are 0).
    static uint32_t MsToFrames(uint32_t rate, int32_t ms);

protected:
    virtual GxSoundBuffer3D& Positional() = 0;
    // The buffer's volume, set at once.
    virtual bool ApplyVolume(int32_t volume) = 0;
    // An update found the sound no longer playing.
    virtual void OnIdle() {}

    // The open decoder of a ".wav" or ".ogg" file that holds sound; null (with
    // a message for another kind or an empty sound) when there is none.
    static std::unique_ptr<GxSoundLoaderBase> OpenFile(const GxWString& name);

    // The fade and play fields of a play that starts now at `volume`;
    // returns the volume the buffer starts at.
    int32_t BeginPlay(int32_t startMs, uint32_t fadeInMs, int32_t volume);
    // The play fields after a stop (the loop position stays).
    void ClearPlay();
    // Copies the caller's vectors into the player's own fields.
    void KeepVectors(const GxVector3& position, const GxVector3& orientation);
    void KeepSources(const GxVector3* position, const GxVector3* orientation);

    int32_t m_LoopPosition = 0;  // milliseconds (stream plays)
    uint32_t m_Length = 0;
    uint32_t m_TotalFrames = 0;
    GxVector3 m_Position;

private:
    bool ApplyFadeStep(typename GxSoundFade<int32_t>::Step step, int32_t volume);

    uint32_t m_Serial;
    GxSoundFade<int32_t> m_Fade{kSilence};
    uint32_t m_PlayStart = 0;
    int32_t m_StartPosition = 0;  // milliseconds
    GxVector3 m_Orientation{0.0f, 0.0f, 1.0f};
    const GxVector3* m_PositionSource = nullptr;
    const GxVector3* m_OrientationSource = nullptr;
};

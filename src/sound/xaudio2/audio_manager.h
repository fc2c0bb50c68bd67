// The voice back end of the sound system: the engine and its output, 32
// streaming players addressed by channel, 16 static players, a list of at most
// 16 one-shot players, the back end's sound cache, one lock and the listener.
// The free functions are all the rest of the system sees of it; they act on
// the installed manager (a test installs its own).
//   GxAudioManager, GxAudioGetManager, GxAudioSetManager, GxAudioGetEngine,
//   GxAudioInit ... GxAudioFadeOut
// Wiring that the program's start-up does: GxAudioInit(false) beside the ring-buffer back
// end's start-up, GxAudioUpdate and then GxAudioUpdate3D on every fourth main-loop pass,
// GxAudioTerm at shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>

#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "platform/audio/panner.h"
#include "platform/audio/voice.h"
#include "platform/sys/wide_string.h"
#include "sound/decode/sound_cache.h"
#include "sound/xaudio2/audio_player.h"

class GxAudioManager {
public:
    static constexpr uint32_t kStreamChannels = 32;
    static constexpr uint32_t kStaticPlayers = 16;
    static constexpr size_t kMaxOneShots = 16;
    static constexpr uint32_t kOneShotInterval = 4;  // ms between two starts of one file
    static constexpr uint32_t kCalculateFlags = 0x3D;

    GxAudioManager();
    ~GxAudioManager();
    GxAudioManager(const GxAudioManager&) = delete;
    GxAudioManager& operator=(const GxAudioManager&) = delete;

    // Start-up: the engine on the installed mixer and its output (the audio
    // device opens on first use). False, and not ready, when no device opens.
    bool Init(bool use3D);
    void Term();
    bool Update();
    void Update3D();

    bool IsPlaying(uint32_t channel);
    // Whether the next update has work of its own: a fade runs or a one-shot plays.
    bool UpdateHasWork();
    bool PlayOneShot(uint32_t* serial, const GxWString& name, int32_t loopCount, uint32_t startMs,
                     uint32_t fadeInMs, float volume, int32_t pan);
    bool PlayStream(uint32_t channel, const GxWString& name, int32_t loopCount, uint32_t startMs,
                    uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs);
    // Cross-fades between channels 0 and 1 over `fadeMs`.
    bool PlayBGM(const GxWString& name, int32_t loopCount, uint32_t startMs, uint32_t fadeMs, float volume,
                 int32_t pan, uint32_t loopMs);
    bool SetVolume(uint32_t channel, float volume);
    bool StopOneShots();
    bool Stop(uint32_t channel);
    bool StopBGM(uint32_t fadeMs);
    bool FadeOut(uint32_t channel, uint32_t fadeMs);

    bool IsReady() const { return m_Ready; }
    bool Is3D() const { return m_Use3D; }
    int32_t GetComCount() const { return m_ComCount; }
    GxSysAudioEngine* GetEngine() { return m_Engine.get(); }
    GxSoundCache& GetCache() { return m_Cache; }
    GxAudioPlayerStream& GetStreamPlayer(uint32_t channel) { return *m_Streams[channel]; }
    size_t GetOneShotCount();
    const GxSysAudio3DListener& GetListener() const { return m_Listener; }

private:
    bool Setup3D();
    bool StartOnChannel(uint32_t channel, const GxWString& name, int32_t loopCount, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs);

    std::unique_ptr<GxSysAudioEngine> m_Engine;
    std::unique_ptr<GxSysAudioMasteringVoice> m_Master;
    bool m_Ready = false;
    bool m_Use3D = false;
    int32_t m_ComCount = 0;  // no COM on this system: stays 0
    GxSysAudio3DInstance m_Instance;
    GxSysAudio3DListener m_Listener;
    GxSysAudio3DCone m_ListenerCone;
    GxVector3 m_ListenerPosition{0.0f, 0.0f, 0.0f};
    GxVector3 m_ListenerFront{0.0f, 0.0f, 1.0f};
    GxVector3 m_ListenerTop{0.0f, 1.0f, 0.0f};
    std::array<std::unique_ptr<GxAudioPlayerStream>, kStreamChannels> m_Streams;
    std::array<std::unique_ptr<GxAudioPlayerStatic>, kStaticPlayers> m_Statics;
    std::list<std::unique_ptr<GxAudioPlayerStatic>> m_OneShots;
    GxSoundCache m_Cache;
    GxMutex m_Mutex;
};

// The manager the free functions use: the installed one, else a process-wide one.
GxAudioManager& GxAudioGetManager();
// Installs a manager (not owned); null goes back to the process-wide one.
void GxAudioSetManager(GxAudioManager* manager);
// The engine of the manager in use; null before start-up.
GxSysAudioEngine* GxAudioGetEngine();

bool GxAudioInit(bool use3D);
void GxAudioTerm();
bool GxAudioUpdate();
bool GxAudioUpdateHasWork();
void GxAudioUpdate3D();
bool GxAudioIsPlaying(uint32_t channel);
bool GxAudioPlayOneShot(uint32_t* serial, const GxWString& name, int32_t loopCount, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan);
bool GxAudioPlayStream(uint32_t channel, const GxWString& name, int32_t loopCount, uint32_t startMs,
                       uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs);
bool GxAudioPlayBGM(const GxWString& name, int32_t loopCount, uint32_t startMs, uint32_t fadeMs, float volume,
                    int32_t pan, uint32_t loopMs);
bool GxAudioSetVolume(uint32_t channel, float volume);
bool GxAudioStopOneShots();
bool GxAudioStop(uint32_t channel);
bool GxAudioStopBGM(uint32_t fadeMs);
bool GxAudioFadeOut(uint32_t channel, uint32_t fadeMs);

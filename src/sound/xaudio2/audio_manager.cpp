/*
 * Runs the voice back end on a fixed set of players. Init builds the engine and its output voice,
 * the play calls hand a file to one of the 32 channel players or to a new one-shot player, Update
 * steps fades and drops finished one-shots, and Term stops it all. Outside Init and Term m_Ready
 * is false, and the play, stop and volume calls return false. Those calls hold m_Mutex, and
 * PlayBGM calls other locking methods while it does, so the mutex must let the same thread lock it
 * again. The free functions at the end forward to the manager in use.
 */
#include "sound/xaudio2/audio_manager.h"

#include <atomic>
#include <cmath>

#include "foundation/log.h"
#include "platform/sys/clock.h"

namespace {

const GxVector4 kOrigin{0.0f, 0.0f, 0.0f, 0.0f};
const GxVector4 kAhead{0.0f, 0.0f, 1.0f, 0.0f};
// An absolute limit, not scaled to the values: between 1 and 2 a single float step is just this
// size and counts as no change, while from 2 upwards any change is larger and counts.
constexpr float kEpsilon = 1.1920929e-7f;

// Copies `source` into `target` when any component differs by more than the
// single-precision epsilon; true when it did.
bool Follow(GxSysVec3& target, const GxVector3& source) {
    // The comparison is with the value last copied, not the value last seen, so a slow drift in
    // steps below the epsilon is still copied once the steps add up.
    if (std::fabs(target.x - source.x) <= kEpsilon && std::fabs(target.y - source.y) <= kEpsilon &&
        std::fabs(target.z - source.z) <= kEpsilon) {
        return false;
    }
    target = {source.x, source.y, source.z};
    return true;
}

}  // namespace

GxAudioManager::GxAudioManager() {
    // The slots are filled once and not emptied again, so a channel in range has a player even
    // before Init or after Term.
    for (auto& p : m_Streams) p = std::make_unique<GxAudioPlayerStream>();
    for (auto& p : m_Statics) p = std::make_unique<GxAudioPlayerStatic>();
    // Points into this same object, so a manager must not be copied; the header deletes the copy
    // operations.
    m_Listener.cone = &m_ListenerCone;
}

GxAudioManager::~GxAudioManager() {
    Term();
}

bool GxAudioManager::Init(bool use3D) {
    // Tests m_Engine and not m_Ready: a start that failed at the output voice leaves the engine
    // set with m_Ready false, and the next Init has to clear that away as well.
    if (m_Engine) Term();
    m_Ready = false;
    m_ComCount = 0;
    // These must be set before Setup3D, which copies all three vectors into m_Listener.
    m_ListenerPosition = {0.0f, 0.0f, 0.0f};
    m_ListenerFront = {0.0f, 0.0f, 1.0f};
    m_ListenerTop = {0.0f, 1.0f, 0.0f};
    m_Use3D = use3D;

    // The engine attaches to the installed mixer; its output voice opens the
    // audio device.
    m_Engine = std::make_unique<GxSysAudioEngine>(GxSysAudioGetMixer());
    m_Master = m_Engine->CreateMasteringVoice();
    if (!m_Master) {
        GxPrintSlightError(u"Error/GxAudio MasteringVoiceの生成に失敗しました\n");
        GxPrintDevice(u"XAudio2を初期化できませんでした\n");
        return false;
    }
    if (use3D && !Setup3D()) return false;
    m_OneShots.clear();
    // Set last, so that a start which fails on the way leaves the manager refusing calls.
    m_Ready = true;
    return true;
}

bool GxAudioManager::Setup3D() {
    GxSysAudioDeviceDetails details;
    if (m_Engine->GetDeviceDetails(details) != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxAudio デバイス情報の取得に失敗しました\n");
        return false;
    }
    // Each player has room for 64 matrix coefficients, which is 8 source by 8 output channels.
    if (details.outputFormat.channels > 8) {
        GxPrintSlightError(u"Error/GxAudio チャンネル数が多すぎます\n");
        return false;
    }
    GxSysAudio3DInitialize(details.channelMask, 343.5f, m_Instance);
    m_ListenerCone = {2.617994f, 5.759587f, 1.0f, 0.75f, 0.0f, 0.25f, 0.708f, 1.0f};
    m_Listener.cone = &m_ListenerCone;
    m_Listener.position = {m_ListenerPosition.x, m_ListenerPosition.y, m_ListenerPosition.z};
    m_Listener.front = {m_ListenerFront.x, m_ListenerFront.y, m_ListenerFront.z};
    m_Listener.top = {m_ListenerTop.x, m_ListenerTop.y, m_ListenerTop.z};
    return true;
}

// Also works on a manager that never started or has already stopped, since the players exist from
// construction and resetting an empty pointer does nothing. The destructor relies on this after an
// explicit Term. The one-shots go before the cache is cleared because they play from its decoded
// data.
void GxAudioManager::Term() {
    for (auto& p : m_Statics) p->Stop();
    for (auto& p : m_Streams) p->Stop();
    {
        GxMutexScopedLock lock(m_Mutex);
        m_OneShots.clear();
        // The decoded sounds go with the players that used them, as in the
        // other back end: the next start reads its files again, and does not
        // play a file that is gone from what an earlier start decoded.
        m_Cache.Clear();
    }
    // The engine created this voice, so the voice goes first.
    m_Master.reset();
    m_Engine.reset();
    m_Ready = false;
}

bool GxAudioManager::Update() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready) return false;
    for (auto& p : m_Statics) p->Update();
    for (auto& p : m_Streams) p->Update();
    // Each one-shot is updated before it is asked whether it plays, so one whose fade-out ends in
    // this step is removed in the same pass. Erasing destroys the player, and its destructor calls
    // Stop.
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();) {
        (*it)->Update();
        if ((*it)->IsPlaying()) {
            ++it;
        } else {
            it = m_OneShots.erase(it);
        }
    }
    return true;
}

bool GxAudioManager::UpdateHasWork() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready) return false;
    // A one-shot counts even without a fade, because only an update takes it off the list once it
    // has finished. A channel that just plays needs no step.
    if (!m_OneShots.empty()) return true;
    for (const auto& p : m_Statics) {
        if (p && p->HasFadeToStep()) return true;
    }
    for (const auto& p : m_Streams) {
        if (p && p->HasFadeToStep()) return true;
    }
    return false;
}

void GxAudioManager::Update3D() {
    if (!m_Ready || !m_Use3D) return;
    bool changed = Follow(m_Listener.position, m_ListenerPosition);
    // The compound form always calls Follow; a short-circuiting "or" would skip copying front and
    // top whenever the position had moved.
    changed |= Follow(m_Listener.front, m_ListenerFront);
    changed |= Follow(m_Listener.top, m_ListenerTop);
    const GxSysAudio3DListener listener = m_Listener;
    for (auto& p : m_Streams) p->Update3D(m_Instance, listener, kCalculateFlags, changed);
    for (auto& p : m_OneShots) p->Update3D(m_Instance, listener, kCalculateFlags, changed);
}

bool GxAudioManager::IsPlaying(uint32_t channel) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Ready && channel < kStreamChannels && m_Streams[channel]->IsPlaying();
}

// Refuses before it loads anything when 16 one-shots are listed or the file was used less than 4
// ms ago. Finished players count towards the 16 until the next Update removes them.
bool GxAudioManager::PlayOneShot(uint32_t* serial, const GxWString& name, int32_t loopCount, uint32_t startMs,
                                 uint32_t fadeInMs, float volume, int32_t pan) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready || m_OneShots.size() >= kMaxOneShots) return false;
    // With a last use at 100 ms, a call at 103 gives 3 and is refused, and one at 104 gives 4 and
    // goes on.
    if (GxSysTimeMs() - m_Cache.GetLastUseTime(name) < kOneShotInterval) return false;
    GxWavData* data = m_Cache.Get(name);
    if (!data) return false;
    auto player = std::make_unique<GxAudioPlayerStatic>();
    // Read right after the construction, while the global counter still holds this player's
    // number. The caller gets the serial even if the start below then fails, but not if an earlier
    // check refused the call.
    if (serial) *serial = GxAudioPlayerBase::GetSerial();
    GxAudioPlayerStatic* added = player.get();
    m_OneShots.push_back(std::move(player));
    // A player whose start failed stays in the list until the next update.
    bool started =
        added->PlayFromMemory(data, loopCount, 0, startMs, fadeInMs, volume, pan, false, nullptr, nullptr);
    // Gives back what Get took, whether or not the start succeeded; without it the cache would go
    // on counting the sound as in use.
    m_Cache.ReleaseByName(name);
    return started;
}

// The caller must hold the lock and have checked the channel, as there is no range check here.
// Channels start with positional sound off, so the origin and forward vectors only fill the
// parameters.
bool GxAudioManager::StartOnChannel(uint32_t channel, const GxWString& name, int32_t loopCount,
                                    uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                    uint32_t loopMs) {
    return m_Streams[channel]->PlayFromFile(name, loopCount, 0, startMs, fadeInMs, volume, pan, loopMs, false,
                                            kOrigin, kAhead);
}

bool GxAudioManager::PlayStream(uint32_t channel, const GxWString& name, int32_t loopCount, uint32_t startMs,
                                uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready || channel >= kStreamChannels) return false;
    return StartOnChannel(channel, name, loopCount, startMs, fadeInMs, volume, pan, loopMs);
}

// Picks the channel from what plays on 0 and 1. Neither: start on 0. Only 0: fade it out and start
// on 1. Only 1, or both: fade out 1 and start on 0, which in the case of both replaces the music
// there. With `fadeMs` 0 the old music stops at once. The same time serves as the fade-in of the
// new music.
bool GxAudioManager::PlayBGM(const GxWString& name, int32_t loopCount, uint32_t startMs, uint32_t fadeMs,
                             float volume, int32_t pan, uint32_t loopMs) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready) return false;
    const bool first = IsPlaying(0), second = IsPlaying(1);
    uint32_t channel = 0;
    if (!first && !second) {
        channel = 0;
    } else if (first && !second) {
        FadeOut(0, fadeMs);
        channel = 1;
    } else {
        FadeOut(1, fadeMs);
        channel = 0;
    }
    return StartOnChannel(channel, name, loopCount, startMs, fadeMs, volume, pan, loopMs);
}

bool GxAudioManager::SetVolume(uint32_t channel, float volume) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Ready && channel < kStreamChannels && m_Streams[channel]->SetVolume(volume);
}

bool GxAudioManager::StopOneShots() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready) return false;
    // Destroying the players stops them, as their destructor calls Stop; there is no fade.
    m_OneShots.clear();
    return true;
}

bool GxAudioManager::Stop(uint32_t channel) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready || channel >= kStreamChannels) return false;
    return m_Streams[channel]->Stop();
}

bool GxAudioManager::StopBGM(uint32_t fadeMs) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready) return false;
    for (uint32_t channel : {0u, 1u}) {
        // A silent channel is skipped, so it is not left with a pending fade. With `fadeMs` 0 the
        // player stops at once. The result is true even when no music played.
        if (m_Streams[channel]->IsPlaying()) m_Streams[channel]->FadeOut(fadeMs);
    }
    return true;
}

bool GxAudioManager::FadeOut(uint32_t channel, uint32_t fadeMs) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Ready || channel >= kStreamChannels) return false;
    return m_Streams[channel]->FadeOut(fadeMs);
}

size_t GxAudioManager::GetOneShotCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_OneShots.size();
}

// ---- the installed manager and the free functions ----------------------------------

namespace {
std::atomic<GxAudioManager*> g_Installed{nullptr};
}

GxAudioManager& GxAudioGetManager() {
    // An installed manager is used first, so the process-wide one is only constructed when a call
    // finds none installed. It then lives until the program exits, where its destructor runs Term.
    if (GxAudioManager* m = g_Installed.load()) return *m;
    static GxAudioManager processManager;
    return processManager;
}

void GxAudioSetManager(GxAudioManager* manager) {
    // Only the pointer is kept, so the caller must install another manager or null before
    // destroying this one.
    g_Installed.store(manager);
}

GxSysAudioEngine* GxAudioGetEngine() {
    return GxAudioGetManager().GetEngine();
}

// This and the functions below look the manager up on each call, so an installed manager takes
// effect from the next call and one that was never started simply refuses.
bool GxAudioInit(bool use3D) {
    return GxAudioGetManager().Init(use3D);
}
void GxAudioTerm() {
    GxAudioGetManager().Term();
}
bool GxAudioUpdate() {
    return GxAudioGetManager().Update();
}
bool GxAudioUpdateHasWork() {
    return GxAudioGetManager().UpdateHasWork();
}
void GxAudioUpdate3D() {
    GxAudioGetManager().Update3D();
}
bool GxAudioIsPlaying(uint32_t channel) {
    return GxAudioGetManager().IsPlaying(channel);
}
bool GxAudioPlayOneShot(uint32_t* serial, const GxWString& name, int32_t loopCount, uint32_t startMs,
                        uint32_t fadeInMs, float volume, int32_t pan) {
    return GxAudioGetManager().PlayOneShot(serial, name, loopCount, startMs, fadeInMs, volume, pan);
}
bool GxAudioPlayStream(uint32_t channel, const GxWString& name, int32_t loopCount, uint32_t startMs,
                       uint32_t fadeInMs, float volume, int32_t pan, uint32_t loopMs) {
    return GxAudioGetManager().PlayStream(channel, name, loopCount, startMs, fadeInMs, volume, pan, loopMs);
}
bool GxAudioPlayBGM(const GxWString& name, int32_t loopCount, uint32_t startMs, uint32_t fadeMs, float volume,
                    int32_t pan, uint32_t loopMs) {
    return GxAudioGetManager().PlayBGM(name, loopCount, startMs, fadeMs, volume, pan, loopMs);
}
bool GxAudioSetVolume(uint32_t channel, float volume) {
    return GxAudioGetManager().SetVolume(channel, volume);
}
bool GxAudioStopOneShots() {
    return GxAudioGetManager().StopOneShots();
}
bool GxAudioStop(uint32_t channel) {
    return GxAudioGetManager().Stop(channel);
}
bool GxAudioStopBGM(uint32_t fadeMs) {
    return GxAudioGetManager().StopBGM(fadeMs);
}
bool GxAudioFadeOut(uint32_t channel, uint32_t fadeMs) {
    return GxAudioGetManager().FadeOut(channel, fadeMs);
}

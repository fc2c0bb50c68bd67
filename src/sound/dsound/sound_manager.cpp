/*
 * Runs the game's sound over one global state, which every operation but the two getters at the
 * end enters under its lock. A start releases whatever ran before, sets up a new device and
 * installs it last, so the device is seen only after a start that went through. Plays then go
 * either to a stream player picked by channel number, which gets the file name itself, or to a new
 * one-shot player fed from the cache. Fades are stepped and ended one-shots deleted in the update,
 * so it has to be called while it has work.
 */
#include "sound/dsound/sound_manager.h"

#include <list>
#include <memory>

#include "foundation/log.h"
#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "platform/audio/sound_buffer.h"
#include "platform/sys/clock.h"
#include "sound/decode/sound_cache.h"
#include "sound/dsound/sound_device.h"
#include "sound/dsound/sound_player_static.h"
#include "sound/dsound/sound_player_stream.h"

namespace {

// A one-shot of a sound used less than this many milliseconds ago is refused.
constexpr uint32_t kOneShotGapMs = 4;

const GxVector3 kConeFront{0.0f, 0.0f, 1.0f};

// The fixed players sit in arrays by value, so a pointer to one stays good across restarts.
// One-shots are held by pointer in a list because each is made and deleted on its own.
struct ManagerState {
    GxMutex lock;  // re-entrant: a BGM play fades out through the locked fade operation
    // True only from the end of a start that worked until the next release; operations test it
    // before they touch a player.
    bool ready = false;
    bool use3D = false;
    std::unique_ptr<GxSysSoundPrimaryBuffer> primary;
    // Not owned: it comes from `primary`, must be dropped along with it, and stays null without
    // 3D.
    GxSysSoundListener* listener = nullptr;
    // The listener's vectors and the values last given to it.
    GxVector3 position{0.0f, 0.0f, 0.0f};
    GxVector3 front{0.0f, 0.0f, 1.0f};
    GxVector3 top{0.0f, 1.0f, 0.0f};
    // Compared with the wanted vectors on each 3D update, so the listener is called only for what
    // has changed.
    GxVector3 givenPosition{0.0f, 0.0f, 0.0f};
    GxVector3 givenFront{0.0f, 0.0f, 1.0f};
    GxVector3 givenTop{0.0f, 1.0f, 0.0f};
    GxSoundPlayerStatic statics[kGxSoundStaticPlayers];
    GxSoundPlayerStream streams[kGxSoundStreamChannels];
    // Players that have ended or failed to play stay here until the next update and count towards
    // the limit until then.
    std::list<std::unique_ptr<GxSoundPlayerStatic>> oneShots;
    GxSoundCache cache;
};

ManagerState& State() {
    // Built on the first call, so it does not depend on the order in which globals of other files
    // are set up.
    static ManagerState state;
    return state;
}

bool IsChannel(int32_t channel) {
    // Guards the index into the stream array: 0 and 31 pass, -1 and 32 do not.
    return channel >= 0 && channel < kGxSoundStreamChannels;
}

GxSysVec3 ToSys(const GxVector3& v) {
    return {v.x, v.y, v.z};
}

// What the device says of itself, in the device log.
void ReportCaps(const GxSysSoundCaps& caps) {
    GxPrintDevice(u"サウンドデバイスの能力情報\n");
    GxPrintDevice(u"\t・Flags:0x%X\n", caps.flags);
    // One log line for each capability bit, in table order, with 1 for a set bit and 0 for a clear
    // one.
    struct Bit {
        GxWStringView format;
        uint32_t bit;
    };
    // clang-format off
    const Bit bits[] = {
        {u"\t\t·DSCAPS_CERTIFIED:%d\n", kGxSysSoundCapsCertified},
        {u"\t\t·DSCAPS_CONTINUOUSRATE:%d\n", kGxSysSoundCapsContinuousRate},
        {u"\t\t·DSCAPS_EMULDRIVER:%d\n", kGxSysSoundCapsEmulDriver},
        {u"\t\t·DSCAPS_PRIMARY16BIT:%d\n", kGxSysSoundCapsPrimary16Bit},
        {u"\t\t·DSCAPS_PRIMARY8BIT:%d\n", kGxSysSoundCapsPrimary8Bit},
        {u"\t\t·DSCAPS_PRIMARYMONO:%d\n", kGxSysSoundCapsPrimaryMono},
        {u"\t\t·DSCAPS_PRIMARYSTEREO:%d\n", kGxSysSoundCapsPrimaryStereo},
        {u"\t\t·DSCAPS_SECONDARY16BIT:%d\n", kGxSysSoundCapsSecondary16Bit},
        {u"\t\t·DSCAPS_SECONDARY8BIT:%d\n", kGxSysSoundCapsSecondary8Bit},
        {u"\t\t·DSCAPS_SECONDARYMONO:%d\n", kGxSysSoundCapsSecondaryMono},
        {u"\t\t·DSCAPS_SECONDARYSTEREO:%d\n", kGxSysSoundCapsSecondaryStereo},
    };
    // clang-format on
    for (const Bit& b : bits) GxPrintDevice(b.format, (caps.flags & b.bit) ? 1 : 0);
    // Each format takes exactly one number; the `%%` in the last one prints a single percent sign.
    struct Figure {
        GxWStringView format;
        uint32_t value;
    };
    // clang-format off
    const Figure figures[] = {
        {u"\t・セカンダリバッファ最小サンプリングレート:%d\n", caps.minSecondarySampleRate},
        {u"\t・セカンダリバッファ最大サンプリングレート:%d\n", caps.maxSecondarySampleRate},
        {u"\t・最大プライマリバッファ数:%d\n", caps.primaryBuffers},
        {u"\t・最大ハードウェアミキシング数:%d\n", caps.maxHwMixingAllBuffers},
        {u"\t・スタティックバッファ最大数:%d\n", caps.maxHwMixingStaticBuffers},
        {u"\t・ストリーミングバッファ最大数:%d\n", caps.maxHwMixingStreamingBuffers},
        {u"\t・フリーの全バッファ数:%d\n", caps.freeHwMixingAllBuffers},
        {u"\t・フリーのスタティックバッファ数:%d\n", caps.freeHwMixingStaticBuffers},
        {u"\t・フリーのストリーミングバッファ数:%d\n", caps.freeHwMixingStreamingBuffers},
        {u"\t・３Ｄバッファ最大数:%d\n", caps.maxHw3DAllBuffers},
        {u"\t・３Ｄスタティックバッファ最大数:%d\n", caps.maxHw3DStaticBuffers},
        {u"\t・３Ｄストリーミングバッファ最大数:%d\n", caps.maxHw3DStreamingBuffers},
        {u"\t・フリーの全３Ｄバッファ数:%d\n", caps.freeHw3DAllBuffers},
        {u"\t・フリーの３Ｄスタティックバッファ数:%d\n", caps.freeHw3DStaticBuffers},
        {u"\t・フリーの３Ｄストリーミングバッファ数:%d\n", caps.freeHw3DStreamingBuffers},
        {u"\t・静的サウンドバッファメモリサイズ:%d Bytes\n", caps.totalHwMemBytes},
        {u"\t・サウンドカード空きメモリサイズ:%d Bytes\n", caps.freeHwMemBytes},
        {u"\t・空きメモリの最大連続ブロックサイズ:%d Bytes\n", caps.maxContigFreeHwMemBytes},
        {u"\t・バッファ転送速度:%d KBytes/Sec\n", caps.unlockTransferRateHwBuffers},
        {u"\t・処理オーバーヘッド:%d %%\n", caps.playCpuOverheadSwBuffers},
    };
    // clang-format on
    for (const Figure& f : figures) GxPrintDevice(f.format, f.value);
}

// Everything the back end holds goes; the pools stay, idle.
void ReleaseAll(ManagerState& s) {
    // Players go before the device, because every buffer made on it must be released by the time
    // it is let go.
    for (GxSoundPlayerStatic& p : s.statics) p.Stop();
    for (GxSoundPlayerStream& p : s.streams) p.Stop();
    s.oneShots.clear();
    // Cleared before the buffer it was got from, so that it never points at something already
    // deleted.
    s.listener = nullptr;
    s.primary.reset();
    GxSoundSetDevice(nullptr);
    s.cache.Clear();
    s.ready = false;
}

// Works on a local device and hands it over only in the last step, so no early return leaves a
// device installed.
bool StartDevice(ManagerState& s, bool use3D) {
    GxPrintDevice(u"DirectSound8の初期化を開始します\n");
    std::unique_ptr<GxSysSoundDevice> device = GxSysSoundDevice::Create();
    if (!device) {
        GxPrintSlightError(u"Error/GxSound DirectSound8の初期化に失敗しました\n");
        GxPrintDevice(u"DirectSound8を初期化できませんでした\n");
        return false;
    }
    GxSysSoundCaps caps;
    if (device->GetCaps(caps) != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxSound DirectSound8::GetCapsに失敗しました\n");
        GxPrintDevice(u"DirectSound8を初期化できませんでした\n");
        return false;
    }
    ReportCaps(caps);

    // The priority level is tried first and the normal level second; only the refusal of both
    // fails the start. `Compact` is called under the priority level alone, which DirectSound
    // demands for it, and its failure is logged without ending the start.
    if (device->SetCooperativeLevel(kGxSysSoundLevelPriority) == GxSysAudioError::kOk) {
        GxPrintDevice(u"\tDirectSound8のCooperativeLevelを DSSCL_PRIORITY に設定しました\n");
        if (device->Compact() != GxSysAudioError::kOk) {
            GxPrintSlightError(u"Error/GxSound メモリ最適化に失敗しました\n");
        }
    } else if (device->SetCooperativeLevel(kGxSysSoundLevelNormal) == GxSysAudioError::kOk) {
        GxPrintDevice(u"\tDirectSound8のCooperativeLevelを DSSCL_NORMAL に設定しました\n");
    } else {
        GxPrintSlightError(u"Error/GxSound CooperativeLevelの設定に失敗しました\n");
        return false;
    }

    // DirectSound gives a listener only from a primary buffer made with 3D control, so the flag
    // and the query below depend on the same `use3D`.
    s.primary = device->CreatePrimaryBuffer(kGxSysSoundPrimaryBuffer | (use3D ? kGxSysSoundCtrl3D : 0));
    s.listener = s.primary && use3D ? s.primary->GetListener() : nullptr;
    // A null listener is an error only when 3D was asked for.
    if (!s.primary || (use3D && !s.listener)) {
        GxPrintSlightError(u"Error/GxSound プライマリサウンドバッファ作成に失敗しました\n");
        return false;
    }
    // Both settings are deferred, so position and orientation take effect together at the commit.
    if (s.listener) {
        s.listener->SetPosition(ToSys(s.position), kGxSysSound3DDeferred);
        s.listener->SetOrientation(ToSys(s.front), ToSys(s.top), kGxSysSound3DDeferred);
        s.listener->CommitDeferredSettings();
    }
    if (s.primary->SetFormat(GxSysMakePcmFormat(2, 44100, 16)) != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxSound プライマリサウンドバッファのフォーマット設定に失敗しました\n");
        return false;
    }
    GxSoundSetDevice(std::move(device));
    return true;
}

}  // namespace

bool GxSoundInit(GxWindowHandle, bool use3D) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    // A start while already running is a restart: the earlier run is released in full first, so a
    // failed restart leaves none of its sounds playing.
    ReleaseAll(s);
    s.use3D = use3D;
    // Wanted and given vectors begin equal because the start below sends the wanted ones itself;
    // the first 3D update then has nothing to repeat.
    s.position = s.givenPosition = GxVector3(0.0f, 0.0f, 0.0f);
    s.front = s.givenFront = GxVector3(0.0f, 0.0f, 1.0f);
    s.top = s.givenTop = GxVector3(0.0f, 1.0f, 0.0f);
    if (!StartDevice(s, use3D)) {
        s.listener = nullptr;
        s.primary.reset();
        return false;
    }
    s.ready = true;
    return true;
}

void GxSoundTerm() {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    // Works without a start and when called twice, since stopping idle players and clearing an
    // empty list change nothing.
    ReleaseAll(s);
}

bool GxSoundUpdate() {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready) return false;
    for (GxSoundPlayerStatic& p : s.statics) p.Update();
    for (GxSoundPlayerStream& p : s.streams) p.Update();
    // Each one-shot is stepped before it is asked whether it plays, so one whose fade ends in this
    // pass is deleted in the same pass. The loop goes on from the iterator `erase` returns, as the
    // erased one is no longer valid.
    for (auto it = s.oneShots.begin(); it != s.oneShots.end();) {
        (*it)->Update();
        it = (*it)->IsPlaying() ? std::next(it) : s.oneShots.erase(it);
    }
    return true;
}

bool GxSoundUpdateHasWork() {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready) return false;
    // A one-shot counts even without a fade, because an update has to notice its end and delete
    // it. A static or stream player that merely plays needs no step.
    if (!s.oneShots.empty()) return true;
    for (GxSoundPlayerStatic& p : s.statics) {
        if (p.HasFadeToStep()) return true;
    }
    for (GxSoundPlayerStream& p : s.streams) {
        if (p.HasFadeToStep()) return true;
    }
    return false;
}

bool GxSoundUpdate3D() {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready || !s.use3D || !s.listener) return false;
    if (!(s.position == s.givenPosition)) {
        s.listener->SetPosition(ToSys(s.position), kGxSysSound3DDeferred);
        s.givenPosition = s.position;
    }
    // One call sets both vectors, so a change of either sends the pair.
    if (!(s.front == s.givenFront) || !(s.top == s.givenTop)) {
        s.listener->SetOrientation(ToSys(s.front), ToSys(s.top), kGxSysSound3DDeferred);
        s.givenFront = s.front;
        s.givenTop = s.top;
    }
    for (GxSoundPlayerStream& p : s.streams) p.Update3D();
    for (auto& p : s.oneShots) p->Update3D();
    // Runs even when the listener has not changed, and applies the deferred settings made since
    // the last commit in one go.
    s.listener->CommitDeferredSettings();
    return true;
}

bool GxSoundIsPlaying(int32_t channel) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    // The order of the tests matters: the channel is checked before it serves as an index. The
    // other channel operations do the same.
    return s.ready && IsChannel(channel) && s.streams[channel].IsPlaying();
}

bool GxSoundPlayOneShot(uint32_t* serial, const GxWString& name, int32_t loop, int32_t startMs,
                        uint32_t fadeInMs, int32_t volume, int32_t pan) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    // A full list refuses the new sound; no older one is cut off to make room.
    if (!s.ready || s.oneShots.size() >= static_cast<size_t>(kGxSoundMaxOneShots)) return false;
    // The last use is read before the cache is asked for the sound, and a refusal returns without
    // asking. With 3 ms gone, 3 < 4 refuses; with 4 ms gone the sound plays.
    if (GxSysTimeMs() - s.cache.GetLastUseTime(name) < kOneShotGapMs) return false;
    GxWavData* data = s.cache.Get(name);
    if (!data) return false;
    auto player = std::make_unique<GxSoundPlayerStatic>();
    // Written before the play is tried, so the caller gets a number even if the play then fails;
    // the refusals above leave `serial` untouched.
    if (serial) *serial = player->GetSerial();
    // The list owns the player from here on. The reference stays good because only the pointer was
    // moved, not the player.
    GxSoundPlayerStatic& p = *s.oneShots.emplace_back(std::move(player));
    // A player whose play failed goes at the next update.
    const bool played =
        p.PlayFromMemory(data, loop, 0, startMs, fadeInMs, volume, pan, false, GxVector3(), kConeFront);
    // The buffer holds its own copy of the samples.
    data->Release();
    return played;
}

bool GxSoundPlayStream(int32_t channel, const GxWString& name, int32_t loop, int32_t startMs,
                       uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready || !IsChannel(channel)) return false;
    return s.streams[channel].PlayFromFile(name, loop, 0, startMs, fadeInMs, volume, pan, loopMs, false,
                                           GxVector3(), kConeFront);
}

// The channel follows from which of 0 and 1 plays. Neither: 0, with nothing to fade. Only 0: it
// fades out and 1 is used. Only 1: it fades out and 0 is used. Both, as when a third track comes
// during a cross-fade: 1 fades out and the new track takes 0, cutting short what was still fading
// there.
bool GxSoundPlayBGM(const GxWString& name, int32_t loop, int32_t startMs, uint32_t fadeInMs, int32_t volume,
                    int32_t pan, int32_t loopMs) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready) return false;
    const bool first = s.streams[0].IsPlaying();
    const bool second = s.streams[1].IsPlaying();
    int32_t channel = 0;
    if (first && !second) {
        // The old track is faded before the new one is tried, so it goes even when the new file
        // cannot be played.
        GxSoundFadeOut(0, fadeInMs);
        channel = 1;
    } else if (second) {
        GxSoundFadeOut(1, fadeInMs);
    }
    return GxSoundPlayStream(channel, name, loop, startMs, fadeInMs, volume, pan, loopMs);
}

bool GxSoundSetVolume(int32_t channel, int32_t volume) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    return s.ready && IsChannel(channel) && s.streams[channel].SetVolume(volume);
}

bool GxSoundStop(int32_t channel) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    return s.ready && IsChannel(channel) && s.streams[channel].Stop();
}

bool GxSoundFadeOut(int32_t channel, uint32_t ms) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    return s.ready && IsChannel(channel) && s.streams[channel].FadeOut(ms);
}

bool GxSoundStopBGM(uint32_t ms) {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready) return false;
    for (int32_t channel : {0, 1}) {
        // A silent channel is passed over, and the answer is true even if neither played.
        if (s.streams[channel].IsPlaying()) s.streams[channel].FadeOut(ms);
    }
    return true;
}

bool GxSoundStopOneShots() {
    ManagerState& s = State();
    GxMutexScopedLock lock(s.lock);
    if (!s.ready) return false;
    // Deleting the players is what ends their sounds, without a fade.
    s.oneShots.clear();
    return true;
}

GxSoundCache& GxSoundGetCache() {
    return State().cache;
}

GxSoundPlayerStream* GxSoundGetStreamPlayer(int32_t channel) {
    // Takes no lock and does not ask for a start: the players live as long as the state, so the
    // pointer is good before start-up and after shut-down too.
    return IsChannel(channel) ? &State().streams[channel] : nullptr;
}

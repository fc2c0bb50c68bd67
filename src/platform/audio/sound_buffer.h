// Ring buffers of PCM that play by themselves: a sound device over the mixer,
// secondary buffers that are written through a lock and play once or looping
// with a volume in hundredths of a decibel, a pan, a frequency, notification
// positions that set events as the play cursor passes them, and optional
// positional sound against a listener whose changes may be deferred.
//   GxSysSoundDevice, GxSysSoundBuffer, GxSysSoundPrimaryBuffer,
//   GxSysSoundListener, GxSysSoundBufferDesc, GxSysSoundNotify, GxSysSoundCaps
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/mixer.h"
#include "platform/audio/panner.h"

class GxSysEvent;
class GxSysSoundChannel;
struct GxSysSoundDeviceState;

// Buffer description flags (the values stored data and logs use).
inline constexpr uint32_t kGxSysSoundPrimaryBuffer = 0x1;
inline constexpr uint32_t kGxSysSoundStatic = 0x2;
inline constexpr uint32_t kGxSysSoundLocSoftware = 0x8;
inline constexpr uint32_t kGxSysSoundCtrl3D = 0x10;
inline constexpr uint32_t kGxSysSoundCtrlFrequency = 0x20;
inline constexpr uint32_t kGxSysSoundCtrlPan = 0x40;
inline constexpr uint32_t kGxSysSoundCtrlVolume = 0x80;
inline constexpr uint32_t kGxSysSoundCtrlPositionNotify = 0x100;
inline constexpr uint32_t kGxSysSoundGlobalFocus = 0x8000;
inline constexpr uint32_t kGxSysSoundGetCurrentPosition2 = 0x10000;
inline constexpr uint32_t kGxSysSoundMute3DAtMaxDistance = 0x20000;
inline constexpr uint32_t kGxSysSoundLocDefer = 0x40000;

// Play flags and status bits.
inline constexpr uint32_t kGxSysSoundPlayLooping = 0x1;
inline constexpr uint32_t kGxSysSoundStatusPlaying = 0x1;
inline constexpr uint32_t kGxSysSoundStatusBufferLost = 0x2;
inline constexpr uint32_t kGxSysSoundStatusLooping = 0x4;

// A notification offset that fires when the buffer stops.
inline constexpr uint32_t kGxSysSoundNotifyStop = 0xFFFFFFFFu;

// Cooperative levels.
inline constexpr uint32_t kGxSysSoundLevelNormal = 1;
inline constexpr uint32_t kGxSysSoundLevelPriority = 2;
inline constexpr uint32_t kGxSysSoundLevelExclusive = 3;
inline constexpr uint32_t kGxSysSoundLevelWritePrimary = 4;

// How a positional change applies.
inline constexpr uint32_t kGxSysSound3DImmediate = 0;
inline constexpr uint32_t kGxSysSound3DDeferred = 1;

inline constexpr int32_t kGxSysSoundVolumeMin = -10000;
inline constexpr int32_t kGxSysSoundPanLeft = -10000;
inline constexpr int32_t kGxSysSoundPanRight = 10000;

struct GxSysSoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;
    GxSysWaveFormat format;
};

struct GxSysSoundNotify {
    uint32_t offset = 0;  // byte offset, or kGxSysSoundNotifyStop
    GxSysEvent* event = nullptr;
};

// What the device reports of itself. A software mixer has no hardware buffers
// or sound memory: those figures are 0.
struct GxSysSoundCaps {
    uint32_t flags = 0;
    uint32_t minSecondarySampleRate = 0;
    uint32_t maxSecondarySampleRate = 0;
    uint32_t primaryBuffers = 0;
    uint32_t maxHwMixingAllBuffers = 0;
    uint32_t maxHwMixingStaticBuffers = 0;
    uint32_t maxHwMixingStreamingBuffers = 0;
    uint32_t freeHwMixingAllBuffers = 0;
    uint32_t freeHwMixingStaticBuffers = 0;
    uint32_t freeHwMixingStreamingBuffers = 0;
    uint32_t maxHw3DAllBuffers = 0;
    uint32_t maxHw3DStaticBuffers = 0;
    uint32_t maxHw3DStreamingBuffers = 0;
    uint32_t freeHw3DAllBuffers = 0;
    uint32_t freeHw3DStaticBuffers = 0;
    uint32_t freeHw3DStreamingBuffers = 0;
    uint32_t totalHwMemBytes = 0;
    uint32_t freeHwMemBytes = 0;
    uint32_t maxContigFreeHwMemBytes = 0;
    uint32_t unlockTransferRateHwBuffers = 0;
    uint32_t playCpuOverheadSwBuffers = 0;
};
// Caps flag bits.
inline constexpr uint32_t kGxSysSoundCapsPrimaryMono = 0x1;
inline constexpr uint32_t kGxSysSoundCapsPrimaryStereo = 0x2;
inline constexpr uint32_t kGxSysSoundCapsPrimary8Bit = 0x4;
inline constexpr uint32_t kGxSysSoundCapsPrimary16Bit = 0x8;
inline constexpr uint32_t kGxSysSoundCapsContinuousRate = 0x10;
inline constexpr uint32_t kGxSysSoundCapsEmulDriver = 0x20;
inline constexpr uint32_t kGxSysSoundCapsCertified = 0x40;
inline constexpr uint32_t kGxSysSoundCapsSecondaryMono = 0x100;
inline constexpr uint32_t kGxSysSoundCapsSecondaryStereo = 0x200;
inline constexpr uint32_t kGxSysSoundCapsSecondary8Bit = 0x400;
inline constexpr uint32_t kGxSysSoundCapsSecondary16Bit = 0x800;

class GxSysSoundBuffer {
public:
    ~GxSysSoundBuffer();  // stops; waits for an event being set by the mixer
    GxSysSoundBuffer(const GxSysSoundBuffer&) = delete;
    GxSysSoundBuffer& operator=(const GxSysSoundBuffer&) = delete;

    // One region only: `offset` + `bytes` must lie inside the buffer. The
    // memory may be written until Unlock; the part being played should not be.
    GxSysAudioResult Lock(uint32_t offset, uint32_t bytes, void** memory, uint32_t* lockedBytes);
    GxSysAudioResult Unlock(void* memory, uint32_t bytes);
    // Plays from the play cursor; kGxSysSoundPlayLooping wraps at the end,
    // else the buffer stops there and the cursor goes back to 0.
    GxSysAudioResult Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    // Keeps the cursor.
    GxSysAudioResult Stop();
    GxSysAudioResult GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    GxSysAudioResult SetCurrentPosition(uint32_t offset);
    GxSysAudioResult GetStatus(uint32_t* status) const;
    GxSysAudioResult Restore();

    // -10000..0 hundredths of a decibel: gain 10^(volume / 2000).
    GxSysAudioResult SetVolume(int32_t volume);
    GxSysAudioResult GetVolume(int32_t* volume) const;
    // -10000 (left only) .. 10000 (right only): the other side is lowered.
    GxSysAudioResult SetPan(int32_t pan);
    GxSysAudioResult GetPan(int32_t* pan) const;
    // Samples per second, 100..200,000; 0 goes back to the format's rate.
    GxSysAudioResult SetFrequency(uint32_t frequency);
    GxSysAudioResult GetFrequency(uint32_t* frequency) const;

    // Only while stopped. Each event is set when the cursor passes its offset.
    GxSysAudioResult SetNotificationPositions(const GxSysSoundNotify* positions, uint32_t count);

    // Buffers made with kGxSysSoundCtrl3D (mono only).
    GxSysAudioResult Get3DParameters(GxSysSound3DParams& params) const;
    GxSysAudioResult Set3DParameters(const GxSysSound3DParams& params, uint32_t apply);

    const GxSysWaveFormat& GetFormat() const { return m_Format; }
    uint32_t GetBytes() const { return m_Bytes; }

private:
    friend class GxSysSoundDevice;
    friend class GxSysSoundListener;
    GxSysSoundBuffer(GxSysAudioMixer& mixer, std::shared_ptr<GxSysSoundDeviceState> device,
                     const GxSysSoundBufferDesc& desc);
    void ApplyGains();

    GxSysAudioMixer& m_Mixer;
    std::shared_ptr<GxSysSoundDeviceState> m_Device;
    std::shared_ptr<GxSysSoundChannel> m_Channel;
    const uint32_t m_Flags;
    const uint32_t m_Bytes;
    const GxSysWaveFormat m_Format;
    // Under the mixer's lock.
    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    uint32_t m_Frequency = 0;
    GxSysSound3DParams m_3D;
    GxSysSound3DParams m_3DPending;
    bool m_3DDeferred = false;
};

class GxSysSoundListener {
public:
    GxSysAudioResult GetAllParameters(GxSysSoundListenerParams& params) const;
    GxSysAudioResult SetAllParameters(const GxSysSoundListenerParams& params, uint32_t apply);
    GxSysAudioResult SetPosition(const GxSysVec3& position, uint32_t apply);
    GxSysAudioResult SetOrientation(const GxSysVec3& front, const GxSysVec3& top, uint32_t apply);
    GxSysAudioResult SetVelocity(const GxSysVec3& velocity, uint32_t apply);
    GxSysAudioResult SetRolloffFactor(float factor, uint32_t apply);
    // Applies every deferred change of the listener and of the device's buffers.
    GxSysAudioResult CommitDeferredSettings();

private:
    friend class GxSysSoundDevice;
    GxSysSoundListener(GxSysAudioMixer& mixer, std::shared_ptr<GxSysSoundDeviceState> device)
        : m_Mixer(mixer), m_Device(std::move(device)) {}
    template <typename Change>
    GxSysAudioResult Edit(uint32_t apply, Change change);

    GxSysAudioMixer& m_Mixer;
    std::shared_ptr<GxSysSoundDeviceState> m_Device;
};

class GxSysSoundPrimaryBuffer {
public:
    // Any playable format is accepted; the mixer's output stays 44,100 Hz stereo.
    GxSysAudioResult SetFormat(const GxSysWaveFormat& format);
    GxSysAudioResult GetFormat(GxSysWaveFormat& format) const;
    // The device's listener when the buffer was made with kGxSysSoundCtrl3D, else null.
    GxSysSoundListener* GetListener() { return m_Listener; }

private:
    friend class GxSysSoundDevice;
    GxSysWaveFormat m_Format;
    GxSysSoundListener* m_Listener = nullptr;
};

class GxSysSoundDevice {
public:
    // A device over the mixer (the installed one when none is given); opens
    // its output. Null with kNoDriver when no output device opens.
    static std::unique_ptr<GxSysSoundDevice> Create(GxSysAudioResult* result = nullptr,
                                                    GxSysAudioMixer& mixer = GxSysAudioGetMixer());
    // Buffers must be released before the device.
    ~GxSysSoundDevice();
    GxSysSoundDevice(const GxSysSoundDevice&) = delete;
    GxSysSoundDevice& operator=(const GxSysSoundDevice&) = delete;

    GxSysAudioResult SetCooperativeLevel(uint32_t level);
    GxSysAudioResult GetCaps(GxSysSoundCaps& caps) const;
    GxSysAudioResult Compact();
    std::unique_ptr<GxSysSoundBuffer> CreateBuffer(const GxSysSoundBufferDesc& desc,
                                                   GxSysAudioResult* result = nullptr);
    std::unique_ptr<GxSysSoundPrimaryBuffer> CreatePrimaryBuffer(uint32_t flags,
                                                                 GxSysAudioResult* result = nullptr);
    GxSysSoundListener& Listener() { return *m_Listener; }

private:
    explicit GxSysSoundDevice(GxSysAudioMixer& mixer);
    GxSysAudioMixer& m_Mixer;
    std::shared_ptr<GxSysSoundDeviceState> m_State;
    std::unique_ptr<GxSysSoundListener> m_Listener;
    uint32_t m_Level = 0;
};

// Test fault: every buffer now alive is lost; each answers Restore with
// kBufferLost `refusals` times before it is restored.
void GxSysSoundLoseBuffers(GxSysAudioMixer& mixer, int32_t refusals);

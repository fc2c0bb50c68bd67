// The one software mixer behind every sound the engine plays. Voices (the
// queue-fed voices of voice.h and the ring buffers of sound_buffer.h) are mixed
// into 44,100 Hz stereo 16-bit frames, either pulled by SDL's audio callback
// (device mode) or by a caller that asks for frames itself (pull mode, for
// tests: exact, with no device and no real time). In device mode the device is
// paused while no voice has anything to play and resumed by the next play, so a
// silent game costs no mixing; SDL's device thread still wakes for every
// buffer of silence, so a device paused for long is closed at the owner's
// asking (SuspendIfIdle) and opened again by the next play.
//   GxSysAudioMixer, GxSysAudioFaults, GxSysAudioGetMixer, GxSysAudioSetMixer
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Failures a test can ask for, to reach the error paths of the sound code.
struct GxSysAudioFaults {
    // Opening the output device fails (as when no sound device exists).
    std::atomic<bool> refuseDeviceOpen{false};
    // Starting a voice fails.
    std::atomic<bool> refuseVoiceStart{false};
    // Cooperative levels refused by the sound device: bit (1 << level).
    std::atomic<uint32_t> refusedCooperativeLevels{0};
};

class GxSysMixChannel;

class GxSysAudioMixer {
public:
    enum class Mode { Device, Pull };
    static constexpr uint32_t kRate = 44100;
    static constexpr uint32_t kChannels = 2;

    explicit GxSysAudioMixer(Mode mode);
    ~GxSysAudioMixer();
    GxSysAudioMixer(const GxSysAudioMixer&) = delete;
    GxSysAudioMixer& operator=(const GxSysAudioMixer&) = delete;

    Mode GetMode() const { return m_Mode; }

    // Sound users (a voice engine's output, a sound device) attach while they
    // live. In device mode the first one opens the SDL audio device and the
    // last one closes it. False, and nothing attached, when the device does not
    // open.
    bool AttachOutput();
    void DetachOutput();
    // True while outputs are attached in device mode, suspended or not.
    bool IsDeviceOpen() const;
    // Device mode: true while the open device is paused for want of sound.
    bool IsDevicePaused();
    // Device mode, never on the device's thread: closes the SDL device once it
    // has been paused for `idleMs` or more; the next play opens it again.
    // Answers the ms still to wait before it would close, or -1 when there is
    // nothing more to do (closed now or already, no device, sound playing).
    int32_t SuspendIfIdle(uint32_t idleMs);
    bool IsDeviceSuspended();

    // Pull mode only: mixes `frames` stereo frames (interleaved, 16-bit) into
    // `out`. Callbacks and events of the voices are raised before it returns,
    // on the caller's thread. False in device mode.
    bool Pull(int16_t* out, uint32_t frames);

    // Every mixed block, in either mode, is also handed to the tap (on the
    // mixing thread, outside the mixer's lock). Null removes it.
    void SetCaptureTap(std::function<void(const int16_t* frames, uint32_t count)> tap);

    GxSysAudioFaults& Faults() { return m_Faults; }

    // Device mode: opens SDL audio with a callback that calls this.
    void Render(int16_t* out, uint32_t frames);

private:
    friend struct GxSysMixerAccess;

    static void DeviceCallback(void* user, uint8_t* stream, int len);
    bool OpenDevice();
    // The SDL device alone, the audio subsystem staying up (a suspend and its reopening).
    bool OpenSdlDevice();
    void CloseDevice();
    // On the device's thread after a render: pauses the device when no
    // channel has anything left to play.
    void PauseIfIdle();
    // After a channel may have got something to play: resumes a paused device.
    void Wake();
    void MixSlice(int16_t* out, uint32_t frames);
    void Deliver();
    void RaiseUnlocked(GxSysMixChannel& channel, const struct GxSysMixDelivery& what,
                       std::unique_lock<std::mutex>& lock);

    const Mode m_Mode;
    GxSysAudioFaults m_Faults;

    // Guards the channel list and every channel's state.
    std::mutex m_Mutex;
    std::condition_variable m_Delivered;
    std::vector<std::shared_ptr<GxSysMixChannel>> m_Channels;
    std::vector<float> m_Accumulator;
    struct Delivery;
    std::vector<Delivery> m_Pending;
    std::vector<Delivery> m_Delivering;

    std::mutex m_RenderMutex;  // one render at a time
    std::mutex m_TapMutex;
    std::function<void(const int16_t*, uint32_t)> m_Tap;

    std::mutex m_DeviceMutex;
    int32_t m_Attached = 0;
    uint32_t m_Device = 0;  // SDL audio device id, 0 when closed
    // Set under m_Mutex by the render that found nothing to play, so a play
    // (a channel change under m_Mutex, then Wake) never misses a pause.
    std::atomic<bool> m_DevicePaused{false};
    // When the device thread last paused it (GxSysTimeMs).
    std::atomic<uint32_t> m_PausedAtMs{0};
    // Closed for want of sound while outputs are attached (m_DevicePaused stays
    // set, so the next play's Wake opens it).
    bool m_Suspended = false;
};

// The mixer the sound back ends use: the one installed by a test, else a
// process-wide device-mode mixer made on first use.
GxSysAudioMixer& GxSysAudioGetMixer();
// Installs a mixer (not owned); null goes back to the process-wide one.
void GxSysAudioSetMixer(GxSysAudioMixer* mixer);

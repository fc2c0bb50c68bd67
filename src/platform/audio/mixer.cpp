#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer_internal.h"
#include "platform/audio/voice.h"
#include "platform/sys/clock.h"
#include "platform/sys/event.h"

namespace {

constexpr uint32_t kSliceFrames = 256;
// About 23 ms per device callback. SDL's device thread wakes once a callback,
// also while the device is paused: a larger block would cost latency, a
// smaller one wake-ups while the game waits in silence.
constexpr uint16_t kDeviceFrames = 1024;

void DecodeU8Mono(const uint8_t* p, float* f) {
    f[0] = static_cast<float>((static_cast<int32_t>(p[0]) - 128) * 256);
    f[1] = 0.0f;
}
void DecodeU8Stereo(const uint8_t* p, float* f) {
    f[0] = static_cast<float>((static_cast<int32_t>(p[0]) - 128) * 256);
    f[1] = static_cast<float>((static_cast<int32_t>(p[1]) - 128) * 256);
}
int16_t S16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
void DecodeS16Mono(const uint8_t* p, float* f) {
    f[0] = static_cast<float>(S16(p));
    f[1] = 0.0f;
}
void DecodeS16Stereo(const uint8_t* p, float* f) {
    f[0] = static_cast<float>(S16(p));
    f[1] = static_cast<float>(S16(p + 2));
}

}  // namespace

bool GxSysIsPlayableFormat(const GxSysWaveFormat& f) {
    if (f.formatTag != kGxSysWaveFormatPcm) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.samplesPerSec >= 1000 && f.samplesPerSec <= 200000;
}

// ---- the channel's resampler -------------------------------------------------

void GxSysMixChannel::SetFormat(const GxSysWaveFormat& format) {
    m_Format = format;
    bool stereo = format.channels == 2;
    if (format.bitsPerSample == 8) {
        m_Decode = stereo ? DecodeU8Stereo : DecodeU8Mono;
    } else {
        m_Decode = stereo ? DecodeS16Stereo : DecodeS16Mono;
    }
    if (stereo) {
        SetGains(1.0f, 0.0f, 0.0f, 1.0f);
    } else {
        SetGains(1.0f, 1.0f, 0.0f, 0.0f);
    }
    SetStep(static_cast<double>(format.samplesPerSec) / GxSysAudioMixer::kRate);
}

void GxSysMixChannel::SetStep(double sourcePerOutput) {
    double step = std::clamp(sourcePerOutput, 1.0 / 65536.0, 64.0);
    m_Step = static_cast<uint64_t>(std::llround(step * static_cast<double>(kOne)));
}

void GxSysMixChannel::SetGains(float ll, float lr, float rl, float rr) {
    m_Gain[0][0] = ll;
    m_Gain[0][1] = lr;
    m_Gain[1][0] = rl;
    m_Gain[1][1] = rr;
}

void GxSysMixChannel::ResetResampler() {
    m_Frac = kOne;
    m_HaveNext = false;
    m_Primed = false;
    m_Span = nullptr;
    m_SpanFrames = m_SpanUsed = 0;
}

void GxSysMixChannel::FinishSpan(std::vector<GxSysMixDelivery>& out) {
    uint32_t used = m_SpanUsed;
    m_Span = nullptr;
    m_SpanFrames = m_SpanUsed = 0;
    if (used) Advance(used, out);
}

bool GxSysMixChannel::Fetch(float* frame, std::vector<GxSysMixDelivery>& out) {
    if (m_SpanUsed == m_SpanFrames) {
        FinishSpan(out);
        uint32_t frames = 0;
        const uint8_t* span = ReadSpan(&frames);
        if (!span || frames == 0) return false;
        m_Span = span;
        m_SpanFrames = frames;
    }
    m_Decode(m_Span + size_t{m_SpanUsed} * m_Format.blockAlign, frame);
    ++m_SpanUsed;
    return true;
}

// Moves the resampler one source frame on: the frame ahead becomes the current
// one and the next is read. False (nothing moved) when no frame can be read.
bool GxSysMixChannel::Step(std::vector<GxSysMixDelivery>& out) {
    if (!m_HaveNext) {
        if (!Fetch(m_Next, out)) return false;
    }
    m_Cur[0] = m_Next[0];
    m_Cur[1] = m_Next[1];
    m_HaveNext = Fetch(m_Next, out);
    return true;
}

void GxSysMixChannel::Mix(float* acc, uint32_t frames, std::vector<GxSysMixDelivery>& out) {
    if (!m_Decode) return;
    const float g00 = m_Gain[0][0], g01 = m_Gain[0][1], g10 = m_Gain[1][0], g11 = m_Gain[1][1];
    for (uint32_t k = 0; k < frames; ++k) {
        while (m_Frac >= kOne) {
            if (!Step(out)) {
                m_Primed = false;  // starved: the next frame read starts afresh
                FinishSpan(out);
                return;
            }
            m_Primed = true;
            m_Frac -= kOne;
        }
        float l = m_Cur[0], r = m_Cur[1];
        if (m_Frac != 0 && m_HaveNext) {
            float t = static_cast<float>(static_cast<uint32_t>(m_Frac)) * (1.0f / 4294967296.0f);
            l += t * (m_Next[0] - l);
            r += t * (m_Next[1] - r);
        }
        acc[2 * k] += l * g00 + r * g10;
        acc[2 * k + 1] += l * g01 + r * g11;
        m_Frac += m_Step;
    }
    FinishSpan(out);
}

// ---- the mixer -----------------------------------------------------------------

struct GxSysAudioMixer::Delivery {
    std::shared_ptr<GxSysMixChannel> channel;
    GxSysMixDelivery what;
};

GxSysAudioMixer::GxSysAudioMixer(Mode mode) : m_Mode(mode) {
    m_Accumulator.resize(kSliceFrames * kChannels);
}

GxSysAudioMixer::~GxSysAudioMixer() {
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    if (m_Device || m_Suspended) CloseDevice();
}

bool GxSysAudioMixer::AttachOutput() {
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    if (m_Faults.refuseDeviceOpen) return false;
    if (m_Attached == 0 && m_Mode == Mode::Device && !OpenDevice()) return false;
    ++m_Attached;
    return true;
}

void GxSysAudioMixer::DetachOutput() {
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    if (m_Attached == 0) return;
    if (--m_Attached == 0 && (m_Device || m_Suspended)) CloseDevice();
}

bool GxSysAudioMixer::IsDeviceOpen() const {
    return m_Device != 0 || m_Suspended;
}

int32_t GxSysAudioMixer::SuspendIfIdle(uint32_t idleMs) {
    if (m_Mode != Mode::Device) return -1;
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    if (m_Suspended || !m_Device || !m_DevicePaused) return -1;
    const uint32_t paused = GxSysTimeMs() - m_PausedAtMs;
    if (paused < idleMs) return static_cast<int32_t>(std::min<uint32_t>(idleMs - paused, INT32_MAX));
    // Waits for a render in progress; a play in between resumed the device and
    // cleared the flag under this lock, so a paused device stays silent here.
    SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    m_Suspended = true;
    return -1;
}

bool GxSysAudioMixer::IsDeviceSuspended() {
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    return m_Suspended;
}

bool GxSysAudioMixer::IsDevicePaused() {
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    return m_Device != 0 && SDL_GetAudioDeviceStatus(m_Device) == SDL_AUDIO_PAUSED;
}

void GxSysAudioMixer::DeviceCallback(void* user, uint8_t* stream, int len) {
    auto* mixer = static_cast<GxSysAudioMixer*>(user);
    mixer->Render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
    mixer->PauseIfIdle();
}

void GxSysAudioMixer::PauseIfIdle() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Pending.empty()) return;
        for (const auto& c : m_Channels) {
            if (c->IsAudible() || c->IsPrimed()) return;
        }
        m_PausedAtMs = GxSysTimeMs();
        m_DevicePaused = true;
    }
    // SDL takes no device lock on the device's own thread.
    SDL_PauseAudioDevice(m_Device, 1);
}

void GxSysAudioMixer::Wake() {
    // The quick test keeps the device's own thread (a voice fed from its
    // callback) away from the device lock: while it renders, nothing is paused.
    if (m_Mode != Mode::Device || !m_DevicePaused) return;
    std::lock_guard<std::mutex> lock(m_DeviceMutex);
    if (m_Suspended) {
        // Opened paused, as at the first attach; a device that no longer opens
        // stays suspended, and each later play tries again.
        if (!OpenSdlDevice()) return;
        m_Suspended = false;
    }
    // Waits for a render in progress, which may be the one that paused.
    if (m_Device && m_DevicePaused.exchange(false)) SDL_PauseAudioDevice(m_Device, 0);
}

bool GxSysAudioMixer::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (OpenSdlDevice()) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool GxSysAudioMixer::OpenSdlDevice() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kChannels);
    want.samples = kDeviceFrames;
    want.callback = DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) return false;
    m_Device = id;
    // Opened paused: the first play resumes it.
    m_PausedAtMs = GxSysTimeMs();
    m_DevicePaused = true;
    return true;
}

void GxSysAudioMixer::CloseDevice() {
    if (m_Device) SDL_CloseAudioDevice(m_Device);  // waits for a callback in progress
    m_Device = 0;
    m_Suspended = false;
    m_DevicePaused = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool GxSysAudioMixer::Pull(int16_t* out, uint32_t frames) {
    if (m_Mode != Mode::Pull) return false;
    Render(out, frames);
    return true;
}

void GxSysAudioMixer::SetCaptureTap(std::function<void(const int16_t*, uint32_t)> tap) {
    std::lock_guard<std::mutex> lock(m_TapMutex);
    m_Tap = std::move(tap);
}

void GxSysAudioMixer::Render(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> renderLock(m_RenderMutex);
    while (frames > 0) {
        uint32_t n = std::min(frames, kSliceFrames);
        MixSlice(out, n);
        Deliver();
        {
            std::lock_guard<std::mutex> lock(m_TapMutex);
            if (m_Tap) m_Tap(out, n);
        }
        out += size_t{n} * kChannels;
        frames -= n;
    }
}

void GxSysAudioMixer::MixSlice(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    float* acc = m_Accumulator.data();
    std::fill(acc, acc + size_t{frames} * kChannels, 0.0f);
    std::vector<GxSysMixDelivery> raised;
    for (size_t i = 0; i < m_Channels.size(); ++i) {
        GxSysMixChannel& channel = *m_Channels[i];
        if (!channel.IsRunning() && !channel.IsPrimed()) continue;
        raised.clear();
        channel.Mix(acc, frames, raised);
        for (const GxSysMixDelivery& d : raised) m_Pending.push_back({m_Channels[i], d});
    }
    for (uint32_t i = 0; i < frames * kChannels; ++i) {
        float v = std::clamp(acc[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(v));
    }
}

namespace {

// The channel whose callback this thread is running, if any.
thread_local GxSysMixChannel* t_InCallbackOf = nullptr;

void Raise(const GxSysMixDelivery& w) {
    switch (w.kind) {
        case GxSysMixDeliveryKind::Event:
            w.event->Set();
            break;
        case GxSysMixDeliveryKind::BufferStart:
            w.callback->OnBufferStart(w.context);
            break;
        case GxSysMixDeliveryKind::BufferEnd:
            w.callback->OnBufferEnd(w.context);
            break;
        case GxSysMixDeliveryKind::StreamEnd:
            w.callback->OnStreamEnd();
            break;
        case GxSysMixDeliveryKind::LoopEnd:
            w.callback->OnLoopEnd(w.context);
            break;
    }
}

}  // namespace

// Raises one delivery of a live channel with the mixer's lock let go, so that a
// callback may call back into its voice. A channel removed meanwhile raises
// nothing more; its removal waits for a call in flight.
void GxSysAudioMixer::RaiseUnlocked(GxSysMixChannel& channel, const GxSysMixDelivery& what,
                                    std::unique_lock<std::mutex>& lock) {
    if (channel.m_Dead) return;
    ++channel.m_InFlight;
    GxSysMixChannel* outer = t_InCallbackOf;
    t_InCallbackOf = &channel;
    lock.unlock();
    Raise(what);
    lock.lock();
    t_InCallbackOf = outer;
    --channel.m_InFlight;
    m_Delivered.notify_all();
}

void GxSysAudioMixer::Deliver() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Pending.empty()) return;
    m_Delivering.swap(m_Pending);
    for (Delivery& d : m_Delivering) RaiseUnlocked(*d.channel, d.what, lock);
    m_Delivering.clear();
}

void GxSysMixerAccess::DeliverNow(GxSysAudioMixer& m, const std::shared_ptr<GxSysMixChannel>& channel,
                                  const std::vector<GxSysMixDelivery>& what,
                                  std::unique_lock<std::mutex>& lock) {
    // A callback may destroy the voice that owns `channel`.
    std::shared_ptr<GxSysMixChannel> keep = channel;
    for (const GxSysMixDelivery& d : what) m.RaiseUnlocked(*keep, d, lock);
}

void GxSysMixerAccess::Add(GxSysAudioMixer& m, std::shared_ptr<GxSysMixChannel> channel) {
    std::lock_guard<std::mutex> lock(m.m_Mutex);
    m.m_Channels.push_back(std::move(channel));
}

void GxSysMixerAccess::Remove(GxSysAudioMixer& m, GxSysMixChannel* channel,
                              std::unique_lock<std::mutex>& lock) {
    channel->m_Dead = true;
    auto& list = m.m_Channels;
    list.erase(
        std::remove_if(list.begin(), list.end(), [channel](const auto& c) { return c.get() == channel; }),
        list.end());
    // A callback of this channel that runs on this very thread (the channel
    // removed from its own callback) cannot be waited for; calls on other
    // threads are.
    int32_t own = t_InCallbackOf == channel ? 1 : 0;
    m.m_Delivered.wait(lock, [channel, own] { return channel->m_InFlight <= own; });
}

void GxSysMixerAccess::LoseAll(GxSysAudioMixer& m, int32_t refusals) {
    std::lock_guard<std::mutex> lock(m.m_Mutex);
    for (auto& c : m.m_Channels) c->Lose(refusals);
}

// ---- the installed mixer -----------------------------------------------------------

namespace {
std::atomic<GxSysAudioMixer*> g_Installed{nullptr};
}

GxSysAudioMixer& GxSysAudioGetMixer() {
    if (GxSysAudioMixer* m = g_Installed.load()) return *m;
    // Never destroyed: its device closes when the last user detaches, and a
    // late user at exit still finds it.
    static GxSysAudioMixer* processMixer = new GxSysAudioMixer(GxSysAudioMixer::Mode::Device);
    return *processMixer;
}

void GxSysAudioSetMixer(GxSysAudioMixer* mixer) {
    g_Installed.store(mixer);
}

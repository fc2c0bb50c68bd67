/*
 * Plays PCM rings through a shared software mixer and places them around a listener. A device
 * hands out buffers; each buffer keeps the caller's settings and owns a channel, which the mixer
 * reads with ReadSpan and moves on with Advance. Setters store a value and then call ApplyGains,
 * which turns all settings into the channel's gains and resampling step. Positional buffers and
 * the listener meet in one device state, so a listener change recomputes every registered buffer.
 * Settings, cursor and play state are guarded by the mixer's lock, and events are queued as
 * deliveries instead of being set on the spot.
 */
#include "platform/audio/sound_buffer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer_internal.h"

// What the listener and the positional buffers of one device share (under the
// mixer's lock).
struct GxSysSoundDeviceState {
    GxSysSoundListenerParams listener;
    // A full copy of the listener with the deferred edits applied; it means something only while
    // pendingSet is true.
    GxSysSoundListenerParams pending;
    bool pendingSet = false;
    // Not owned. A buffer made with kGxSysSoundCtrl3D adds itself in its constructor and takes
    // itself out in its destructor, so no entry outlives its buffer.
    std::vector<GxSysSoundBuffer*> positional;
};

// The mixer's view of a buffer: a ring of bytes with a play cursor.
class GxSysSoundChannel final : public GxSysMixChannel {
public:
    // Offers one contiguous run from the cursor to the end of the ring and never wraps inside a
    // span. With 1000 bytes, position 600 and 4-byte frames, it reports 100 frames. When it
    // returns null, *frames is left untouched.
    const uint8_t* ReadSpan(uint32_t* frames) override {
        if (!m_Playing || m_Lost) return nullptr;
        *frames = (static_cast<uint32_t>(m_Data.size()) - m_Position) / Format().blockAlign;
        return m_Data.data() + m_Position;
    }

    // Moves the cursor by frames already mixed and queues the events it passed. `frames` must not
    // exceed what ReadSpan reported, because the wrap below goes to exactly 0 and carries no
    // remainder over.
    void Advance(uint32_t frames, std::vector<GxSysMixDelivery>& out) override {
        uint32_t from = m_Position;
        m_Position += frames * Format().blockAlign;
        for (const GxSysSoundNotify& n : m_Notify) {
            // The range is half open, so back-to-back calls fire an offset once. Moving from 600
            // by 100 four-byte frames covers 600 to 999; an offset of 600 fires now, and one at
            // the new position waits for the next call.
            if (n.offset >= from && n.offset < m_Position)
                out.push_back({GxSysMixDeliveryKind::Event, n.event, nullptr, nullptr});
        }
        // Offset events are already queued here, so at the end of a one-shot buffer they come
        // before the stop events.
        if (m_Position >= m_Data.size()) {
            m_Position = 0;
            if (!m_Looping) Halt(out);
        }
    }

    bool IsRunning() const override { return m_Playing && !m_Lost; }

    // Losing a buffer clears the playing flag directly instead of through Halt, so no stop
    // notifications are queued. The data and the cursor stay as they were.
    void Lose(int32_t refusals) override {
        m_Lost = true;
        m_Playing = false;
        m_RestoreRefusals = std::max(0, refusals);
    }

    // Stops and queues the stop notifications.
    void Halt(std::vector<GxSysMixDelivery>& out) {
        m_Playing = false;
        for (const GxSysSoundNotify& n : m_StopNotify)
            out.push_back({GxSysMixDeliveryKind::Event, n.event, nullptr, nullptr});
    }

    // Sized once in the buffer's constructor and not resized afterwards; pointers handed out by
    // Lock depend on that.
    std::vector<uint8_t> m_Data;
    // In bytes, on a frame boundary and below the ring's size between calls.
    uint32_t m_Position = 0;
    bool m_Playing = false;
    bool m_Looping = false;
    bool m_Lost = false;
    // How many more Restore calls will be refused while the buffer is lost.
    int32_t m_RestoreRefusals = 0;
    std::vector<GxSysSoundNotify> m_Notify;  // by offset
    std::vector<GxSysSoundNotify> m_StopNotify;
};

namespace {

using MixerLock = std::lock_guard<std::mutex>;
namespace E = GxSysAudioError;

// Zero skips the power and gives exactly 1. As examples, -2000 gives 10^-1 = 0.1, and the lowest
// volume, -10000, gives 0.00001, which is very quiet but not zero.
float DecibelGain(int32_t hundredths) {
    return hundredths == 0 ? 1.0f : std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

}  // namespace

// ---- buffer ----------------------------------------------------------------------

GxSysSoundBuffer::GxSysSoundBuffer(GxSysAudioMixer& mixer, std::shared_ptr<GxSysSoundDeviceState> device,
                                   const GxSysSoundBufferDesc& desc)
    : m_Mixer(mixer),
      m_Device(std::move(device)),
      m_Channel(std::make_shared<GxSysSoundChannel>()),
      m_Flags(desc.flags),
      m_Bytes(desc.bytes),
      m_Format(desc.format) {
    m_Channel->SetFormat(desc.format);
    // Fills the ring with silence: 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit
    // PCM is signed around 0.
    m_Channel->m_Data.assign(desc.bytes, desc.format.bitsPerSample == 8 ? 0x80 : 0x00);
    {
        // Gains and step are set before the channel is added to the mixer, so it is never mixed
        // with unset values. The lock is needed because the positional list is shared and
        // ApplyGains reads the listener.
        MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
        if (m_Flags & kGxSysSoundCtrl3D) m_Device->positional.push_back(this);
        ApplyGains();
    }
    GxSysMixerAccess::Add(m_Mixer, m_Channel);
}

GxSysSoundBuffer::~GxSysSoundBuffer() {
    // A unique_lock, since Remove is given the lock object itself. The buffer leaves the
    // positional list first, under the same lock, so that no listener change can call ApplyGains
    // on a destroyed buffer.
    std::unique_lock<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    auto& list = m_Device->positional;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    GxSysMixerAccess::Remove(m_Mixer, m_Channel.get(), lock);
}

// Recomputes everything from the stored settings instead of adjusting the previous gains, so
// repeated calls do not accumulate. The caller must hold the mixer's lock.
void GxSysSoundBuffer::ApplyGains() {
    float volume = DecibelGain(m_Volume);
    float left = volume, right = volume;
    if (m_Flags & kGxSysSoundCtrl3D) {
        GxSysStereoGains g =
            GxSysSound3DGains(m_Device->listener, m_3D, (m_Flags & kGxSysSoundMute3DAtMaxDistance) != 0);
        left *= g.left;
        right *= g.right;
    } else {
        // Pan only lowers the opposite side. With volume -2000 and pan 2000, right stays at 0.1
        // and left becomes 0.1 * 0.1 = 0.01.
        if (m_Pan > 0) left *= DecibelGain(-m_Pan);
        if (m_Pan < 0) right *= DecibelGain(m_Pan);
    }
    // A mono source feeds both sides from its single channel; a stereo source keeps each channel
    // on its own side, with zero for the crossed gains.
    if (m_Format.channels == 1) {
        m_Channel->SetGains(left, right, 0.0f, 0.0f);
    } else {
        m_Channel->SetGains(left, 0.0f, 0.0f, right);
    }
    // A stored frequency of 0 means the format's own rate. The step is source frames per output
    // frame: 22,050 Hz against a 44,100 Hz output gives 0.5.
    uint32_t rate = m_Frequency ? m_Frequency : m_Format.samplesPerSec;
    m_Channel->SetStep(static_cast<double>(rate) / GxSysAudioMixer::kRate);
}

GxSysAudioResult GxSysSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** memory,
                                        uint32_t* lockedBytes) {
    if (!memory || !lockedBytes) return E::kBufferInvalidParam;
    *memory = nullptr;
    *lockedBytes = 0;
    // Comparing with the space left avoids overflow in offset + bytes. In a 1000-byte buffer at
    // offset 600, 400 bytes pass and 401 are refused.
    if (bytes == 0 || offset >= m_Bytes || bytes > m_Bytes - offset) return E::kBufferInvalidParam;
    // The mixer's lock is held only for this call, not until Unlock, so mixing goes on while the
    // caller writes.
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    if (m_Channel->m_Lost) return E::kBufferLost;
    *memory = m_Channel->m_Data.data() + offset;
    *lockedBytes = bytes;
    return E::kOk;
}

// Only checks that the region lies inside the ring. There is nothing to copy back, because Lock
// returned a pointer into the ring itself.
GxSysAudioResult GxSysSoundBuffer::Unlock(void* memory, uint32_t bytes) {
    const uint8_t* begin = m_Channel->m_Data.data();
    const auto* p = static_cast<const uint8_t*>(memory);
    // The bounds on p come before the subtraction, so the remaining size cannot be negative. A
    // pointer exactly at the end passes only with 0 bytes.
    if (!p || p < begin || p > begin + m_Bytes || bytes > static_cast<uint32_t>(begin + m_Bytes - p)) {
        return E::kBufferInvalidParam;
    }
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::Play(uint32_t reserved, uint32_t, uint32_t flags) {
    if (reserved != 0) return E::kBufferInvalidParam;
    {
        MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
        GxSysSoundChannel& c = *m_Channel;
        if (c.m_Lost) return E::kBufferLost;
        // Calling Play on a buffer that is already playing keeps the cursor and just replaces the
        // looping choice.
        c.m_Looping = (flags & kGxSysSoundPlayLooping) != 0;
        c.m_Playing = true;
    }
    GxSysMixerAccess::Wake(m_Mixer);
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::Stop() {
    std::unique_lock<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysSoundChannel& c = *m_Channel;
    // Leaving early here keeps a second Stop, or a Stop after the buffer ran out, from sending the
    // stop events again.
    if (!c.m_Playing) return E::kOk;
    std::vector<GxSysMixDelivery> stopped;
    c.Halt(stopped);
    // DeliverNow takes the lock object, hence the unique_lock above.
    GxSysMixerAccess::DeliverNow(m_Mixer, m_Channel, stopped, lock);
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    const GxSysSoundChannel& c = *m_Channel;
    uint32_t position = c.m_Position;
    uint32_t ahead = 0;
    if (c.m_Playing) {
        // The writer keeps about 10 ms clear of the cursor, in whole frames.
        uint32_t block = m_Format.blockAlign;
        // At 22,050 Hz this is 220 + 1 = 221 frames. The added frame keeps the lead above zero
        // even for rates under 100.
        ahead = (m_Format.samplesPerSec / 100 + 1) * block;
    }
    if (play) *play = position;
    // The sum is made in 64 bits and wrapped into the ring: position 3900 plus 442 in a 4000-byte
    // buffer gives 342. While stopped, the write position equals the play position.
    if (write) *write = static_cast<uint32_t>((uint64_t{position} + ahead) % m_Bytes);
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::SetCurrentPosition(uint32_t offset) {
    if (offset >= m_Bytes) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    // Rounds down to a whole frame, so that offset 1003 with 4-byte frames becomes 1000. A cursor
    // inside a frame would mix up channels or sample bytes.
    m_Channel->m_Position = offset - offset % m_Format.blockAlign;
    // The frames before and after a jump are not neighbours, so the resampler must start afresh.
    m_Channel->ResetResampler();
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::GetStatus(uint32_t* status) const {
    if (!status) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    const GxSysSoundChannel& c = *m_Channel;
    uint32_t s = 0;
    if (c.m_Playing) s |= kGxSysSoundStatusPlaying | (c.m_Looping ? kGxSysSoundStatusLooping : 0);
    if (c.m_Lost) s |= kGxSysSoundStatusBufferLost;
    *status = s;
    return E::kOk;
}

// With a refusal count of 2, two calls answer kBufferLost and the third succeeds. Success does not
// resume playback, because losing the buffer cleared the playing flag; the caller has to call Play
// again.
GxSysAudioResult GxSysSoundBuffer::Restore() {
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysSoundChannel& c = *m_Channel;
    if (!c.m_Lost) return E::kOk;
    if (c.m_RestoreRefusals > 0) {
        --c.m_RestoreRefusals;
        return E::kBufferLost;
    }
    c.m_Lost = false;
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::SetVolume(int32_t volume) {
    if (!(m_Flags & kGxSysSoundCtrlVolume)) return E::kControlUnavailable;
    if (volume < kGxSysSoundVolumeMin || volume > 0) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    m_Volume = volume;
    ApplyGains();
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::GetVolume(int32_t* volume) const {
    if (!(m_Flags & kGxSysSoundCtrlVolume)) return E::kControlUnavailable;
    if (!volume) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    *volume = m_Volume;
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::SetPan(int32_t pan) {
    if (!(m_Flags & kGxSysSoundCtrlPan)) return E::kControlUnavailable;
    if (pan < kGxSysSoundPanLeft || pan > kGxSysSoundPanRight) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    m_Pan = pan;
    ApplyGains();
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::GetPan(int32_t* pan) const {
    if (!(m_Flags & kGxSysSoundCtrlPan)) return E::kControlUnavailable;
    if (!pan) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    *pan = m_Pan;
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::SetFrequency(uint32_t frequency) {
    if (!(m_Flags & kGxSysSoundCtrlFrequency)) return E::kControlUnavailable;
    if (frequency != 0 && (frequency < 100 || frequency > 200000)) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    m_Frequency = frequency;
    // ApplyGains also sets the resampling step, which is how a new frequency takes effect.
    ApplyGains();
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::GetFrequency(uint32_t* frequency) const {
    if (!(m_Flags & kGxSysSoundCtrlFrequency)) return E::kControlUnavailable;
    if (!frequency) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    *frequency = m_Frequency ? m_Frequency : m_Format.samplesPerSec;
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::SetNotificationPositions(const GxSysSoundNotify* positions,
                                                            uint32_t count) {
    if (!(m_Flags & kGxSysSoundCtrlPositionNotify)) return E::kControlUnavailable;
    if (count > 0 && !positions) return E::kBufferInvalidParam;
    // Both lists are built and checked before the channel is touched, so one bad entry leaves the
    // earlier notifications in place. A count of 0 gives two empty lists and so clears them.
    std::vector<GxSysSoundNotify> atOffsets, atStop;
    for (uint32_t i = 0; i < count; ++i) {
        const GxSysSoundNotify& n = positions[i];
        if (!n.event) return E::kBufferInvalidParam;
        if (n.offset == kGxSysSoundNotifyStop) {
            atStop.push_back(n);
        } else if (n.offset < m_Bytes) {
            atOffsets.push_back(n);
        } else {
            return E::kBufferInvalidParam;
        }
    }
    // Sorting lets Advance queue events in the order the cursor meets them; the stable sort keeps
    // the caller's order for equal offsets.
    std::stable_sort(
        atOffsets.begin(), atOffsets.end(),
        [](const GxSysSoundNotify& a, const GxSysSoundNotify& b) { return a.offset < b.offset; });
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    if (m_Channel->m_Playing) return E::kBufferInvalidCall;
    // Only the event pointers are kept, so the events must stay alive while they are registered
    // here.
    m_Channel->m_Notify = std::move(atOffsets);
    m_Channel->m_StopNotify = std::move(atStop);
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::Get3DParameters(GxSysSound3DParams& params) const {
    if (!(m_Flags & kGxSysSoundCtrl3D)) return E::kControlUnavailable;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    params = m_3D;
    return E::kOk;
}

GxSysAudioResult GxSysSoundBuffer::Set3DParameters(const GxSysSound3DParams& params, uint32_t apply) {
    if (!(m_Flags & kGxSysSoundCtrl3D)) return E::kControlUnavailable;
    if (!GxSysIsValid3DParams(params) || apply > kGxSysSound3DDeferred) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    if (apply == kGxSysSound3DDeferred) {
        m_3DPending = params;
        m_3DDeferred = true;
    } else {
        m_3D = params;
        // An immediate set replaces the whole block, so an earlier deferred one is dropped and a
        // later commit cannot bring it back.
        m_3DDeferred = false;
        ApplyGains();
    }
    return E::kOk;
}

// ---- listener ------------------------------------------------------------------

template <typename Change>
GxSysAudioResult GxSysSoundListener::Edit(uint32_t apply, Change change) {
    if (apply > kGxSysSound3DDeferred) return E::kBufferInvalidParam;
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysSoundDeviceState& d = *m_Device;
    if (apply == kGxSysSound3DDeferred) {
        // The first deferred edit starts from the live values; later ones build on the same copy,
        // so several setters add up until the commit.
        if (!d.pendingSet) d.pending = d.listener;
        d.pendingSet = true;
        change(d.pending);
    } else {
        change(d.listener);
        // A commit copies the whole pending block over the live one. If a position is deferred and
        // the rolloff is then set immediately, the pending copy needs that rolloff too, or the
        // commit would undo it.
        if (d.pendingSet) change(d.pending);
        for (GxSysSoundBuffer* b : d.positional) b->ApplyGains();
    }
    return E::kOk;
}

GxSysAudioResult GxSysSoundListener::GetAllParameters(GxSysSoundListenerParams& params) const {
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    params = m_Device->listener;
    return E::kOk;
}

GxSysAudioResult GxSysSoundListener::SetAllParameters(const GxSysSoundListenerParams& params,
                                                      uint32_t apply) {
    // Written as negated comparisons so that NaN, which fails every comparison, is refused as
    // well.
    if (!(params.distanceFactor > 0.0f) || !(params.rolloffFactor >= 0.0f && params.rolloffFactor <= 10.0f)) {
        return E::kBufferInvalidParam;
    }
    return Edit(apply, [&](GxSysSoundListenerParams& l) { l = params; });
}

GxSysAudioResult GxSysSoundListener::SetPosition(const GxSysVec3& position, uint32_t apply) {
    return Edit(apply, [&](GxSysSoundListenerParams& l) { l.position = position; });
}

GxSysAudioResult GxSysSoundListener::SetOrientation(const GxSysVec3& front, const GxSysVec3& top,
                                                    uint32_t apply) {
    return Edit(apply, [&](GxSysSoundListenerParams& l) {
        l.front = front;
        l.top = top;
    });
}

GxSysAudioResult GxSysSoundListener::SetVelocity(const GxSysVec3& velocity, uint32_t apply) {
    return Edit(apply, [&](GxSysSoundListenerParams& l) { l.velocity = velocity; });
}

GxSysAudioResult GxSysSoundListener::SetRolloffFactor(float factor, uint32_t apply) {
    if (!(factor >= 0.0f && factor <= 10.0f)) return E::kBufferInvalidParam;
    return Edit(apply, [&](GxSysSoundListenerParams& l) { l.rolloffFactor = factor; });
}

GxSysAudioResult GxSysSoundListener::CommitDeferredSettings() {
    MixerLock lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysSoundDeviceState& d = *m_Device;
    if (d.pendingSet) d.listener = d.pending;
    d.pendingSet = false;
    // Every positional buffer is recomputed, even one without deferred settings of its own,
    // because the listener may have just changed.
    for (GxSysSoundBuffer* b : d.positional) {
        if (b->m_3DDeferred) b->m_3D = b->m_3DPending;
        b->m_3DDeferred = false;
        b->ApplyGains();
    }
    return E::kOk;
}

// ---- primary buffer and device --------------------------------------------------------

GxSysAudioResult GxSysSoundPrimaryBuffer::SetFormat(const GxSysWaveFormat& format) {
    if (!GxSysIsPlayableFormat(format)) return E::kBufferInvalidParam;
    m_Format = format;
    return E::kOk;
}

GxSysAudioResult GxSysSoundPrimaryBuffer::GetFormat(GxSysWaveFormat& format) const {
    format = m_Format;
    return E::kOk;
}

GxSysSoundDevice::GxSysSoundDevice(GxSysAudioMixer& mixer)
    : m_Mixer(mixer), m_State(std::make_shared<GxSysSoundDeviceState>()) {
    // Uses new because the listener's constructor is private and reachable by this friend class,
    // but not by std::make_unique.
    m_Listener.reset(new GxSysSoundListener(mixer, m_State));
}

GxSysSoundDevice::~GxSysSoundDevice() {
    m_Mixer.DetachOutput();
}

std::unique_ptr<GxSysSoundDevice> GxSysSoundDevice::Create(GxSysAudioResult* result, GxSysAudioMixer& mixer) {
    std::unique_ptr<GxSysSoundDevice> device;
    // A device is built only after the output was attached, so the DetachOutput in its destructor
    // always matches a successful attach.
    if (mixer.AttachOutput()) device.reset(new GxSysSoundDevice(mixer));
    if (result) *result = device ? E::kOk : E::kNoDriver;
    return device;
}

GxSysAudioResult GxSysSoundDevice::SetCooperativeLevel(uint32_t level) {
    if (level < kGxSysSoundLevelNormal || level > kGxSysSoundLevelWritePrimary) return E::kBufferInvalidParam;
    // The fault mask has one bit per level number, so level 2 tests 1 << 2 = 4. A refusal leaves
    // the previous level in place.
    if (m_Mixer.Faults().refusedCooperativeLevels & (1u << level)) return E::kFail;
    m_Level = level;
    return E::kOk;
}

GxSysAudioResult GxSysSoundDevice::GetCaps(GxSysSoundCaps& caps) const {
    caps = GxSysSoundCaps{};
    caps.flags = kGxSysSoundCapsPrimaryMono | kGxSysSoundCapsPrimaryStereo | kGxSysSoundCapsPrimary8Bit |
                 kGxSysSoundCapsPrimary16Bit | kGxSysSoundCapsContinuousRate | kGxSysSoundCapsSecondaryMono |
                 kGxSysSoundCapsSecondaryStereo | kGxSysSoundCapsSecondary8Bit |
                 kGxSysSoundCapsSecondary16Bit;
    // The same limits that SetFrequency enforces for nonzero values.
    caps.minSecondarySampleRate = 100;
    caps.maxSecondarySampleRate = 200000;
    caps.primaryBuffers = 1;
    return E::kOk;
}

GxSysAudioResult GxSysSoundDevice::Compact() {
    return E::kOk;
}

std::unique_ptr<GxSysSoundBuffer> GxSysSoundDevice::CreateBuffer(const GxSysSoundBufferDesc& desc,
                                                                 GxSysAudioResult* result) {
    constexpr uint32_t kMaxBytes = 0x0FFFFFFF;
    GxSysAudioResult r = E::kOk;
    const GxSysWaveFormat& f = desc.format;
    // The format is tested before the modulus, which therefore only uses the block size of an
    // accepted format. Whole frames matter: with 10 bytes and 4-byte frames the cursor would stop
    // at 8, ReadSpan would offer 0 frames, and the end would never be reached.
    if ((desc.flags & kGxSysSoundPrimaryBuffer) || !GxSysIsPlayableFormat(f) || desc.bytes < 4 ||
        desc.bytes > kMaxBytes || desc.bytes % f.blockAlign != 0) {
        r = E::kBufferInvalidParam;
    } else if ((desc.flags & kGxSysSoundCtrl3D) && (f.channels != 1 || (desc.flags & kGxSysSoundCtrlPan))) {
        r = E::kBufferInvalidParam;
    }
    std::unique_ptr<GxSysSoundBuffer> buffer;
    if (r == E::kOk) buffer.reset(new GxSysSoundBuffer(m_Mixer, m_State, desc));
    if (result) *result = r;
    return buffer;
}

std::unique_ptr<GxSysSoundPrimaryBuffer> GxSysSoundDevice::CreatePrimaryBuffer(uint32_t flags,
                                                                               GxSysAudioResult* result) {
    std::unique_ptr<GxSysSoundPrimaryBuffer> primary(new GxSysSoundPrimaryBuffer);
    primary->m_Format = GxSysMakePcmFormat(2, 22050, 8);
    // A borrowed pointer: the device owns the listener, so it must not be used after the device is
    // gone.
    if (flags & kGxSysSoundCtrl3D) primary->m_Listener = m_Listener.get();
    if (result) *result = E::kOk;
    return primary;
}

void GxSysSoundLoseBuffers(GxSysAudioMixer& mixer, int32_t refusals) {
    GxSysMixerAccess::LoseAll(mixer, refusals);
}

/*
 * Plays queued pieces of PCM through a channel that the mixer pulls from. A source voice checks
 * and queues pieces, and the mixer reads spans from the channel and advances it, which collects
 * callback deliveries instead of calling the client directly. Voice and mixer share the channel,
 * and the mixer's mutex guards its queue, its started flag and the voice's gains and ratio. The
 * engine hands out source voices only while its mastering voice exists, because that one holds the
 * mixer's output open.
 */
#include "platform/audio/voice.h"

#include <algorithm>
#include <deque>

#include "platform/audio/mixer_internal.h"

// The mixer's view of a source voice: its queue of pieces.
class GxSysVoiceChannel final : public GxSysMixChannel {
public:
    // Positions are in frames, with exclusive ends. ReadSpan needs position below the current
    // limit, which SubmitSourceBuffer ensures at the start and Advance keeps by looping or
    // finishing as soon as a limit is reached.
    struct Piece {
        GxSysAudioPiece desc;
        uint32_t position;  // next frame read
        uint32_t end;       // end of the played region
        uint32_t loopEnd;
        uint32_t loopsLeft;
        bool announced;
    };

    // Gives one contiguous run, up to the loop end while passes remain and to the region's end
    // afterwards. Playing frames 1 to 8 with a loop over 3 to 5 and two further passes gives spans
    // of 5, 3 and 6 frames: 1 to 5, 3 to 5, then 3 to 8. Null means nothing to play.
    const uint8_t* ReadSpan(uint32_t* frames) override {
        if (!m_Started || m_Queue.empty()) return nullptr;
        const Piece& p = m_Queue.front();
        uint32_t limit = p.loopsLeft > 0 ? p.loopEnd : p.end;
        *frames = limit - p.position;
        // The widening to size_t makes the byte offset a size_t product, so on a 64-bit platform
        // large offsets do not wrap at 32 bits.
        return p.desc.data + size_t{p.position} * Format().blockAlign;
    }

    // Counterpart of ReadSpan: frames must not exceed the span it gave, or the position would run
    // past the limit. Deliveries are only appended to out, in the order the events happened.
    void Advance(uint32_t frames, std::vector<GxSysMixDelivery>& out) override {
        if (m_Queue.empty()) return;
        Piece& p = m_Queue.front();
        m_SamplesPlayed += frames;
        if (!p.announced) {
            p.announced = true;
            Raise(out, GxSysMixDeliveryKind::BufferStart, p.desc.context);
        }
        p.position += frames;
        // The loop test comes before the end test because both limits may be the same frame. A
        // piece looped as a whole would otherwise finish after its first pass.
        if (p.loopsLeft > 0 && p.position >= p.loopEnd) {
            p.position = p.desc.loopBegin;
            // The endless count is not decremented, so such a piece keeps looping until it is
            // flushed from a stopped voice or the voice is destroyed.
            if (p.loopsLeft != kGxSysAudioLoopInfinite) --p.loopsLeft;
            Raise(out, GxSysMixDeliveryKind::LoopEnd, p.desc.context);
        } else if (p.position >= p.end) {
            Finish(out);
        }
    }

    bool IsRunning() const override { return m_Started; }
    // Unlike IsRunning this also needs a queued piece. Start and SubmitSourceBuffer use it to wake
    // the mixer only when there is something to play, whichever of the two comes last.
    bool IsAudible() const override { return m_Started && !m_Queue.empty(); }

    // Pops the front piece with its end callbacks.
    void Finish(std::vector<GxSysMixDelivery>& out) {
        // p refers to the queue's front element, so everything read from it must come before the
        // pop. StreamEnd follows the BufferEnd of the same piece.
        const Piece& p = m_Queue.front();
        Raise(out, GxSysMixDeliveryKind::BufferEnd, p.desc.context);
        if (p.desc.flags & kGxSysAudioEndOfStream) Raise(out, GxSysMixDeliveryKind::StreamEnd, nullptr);
        m_Queue.pop_front();
    }

    void Raise(std::vector<GxSysMixDelivery>& out, GxSysMixDeliveryKind kind, void* context) const {
        if (m_Callback) out.push_back({kind, nullptr, m_Callback, context});
    }

    GxSysAudioVoiceCallback* m_Callback = nullptr;
    std::deque<Piece> m_Queue;
    bool m_Started = false;
    // Counts every frame read, repeated loop passes included. Stopping and flushing do not reset
    // it.
    uint64_t m_SamplesPlayed = 0;
};

// ---- source voice ----------------------------------------------------------------

GxSysAudioSourceVoice::GxSysAudioSourceVoice(GxSysAudioMixer& mixer, const GxSysWaveFormat& format,
                                             float maxRatio, GxSysAudioVoiceCallback* callback)
    : m_Mixer(mixer),
      m_Format(format),
      m_MaxRatio(maxRatio),
      m_Channel(std::make_shared<GxSysVoiceChannel>()) {
    // Callback and format are set before Add, because from then on the mixer can reach the
    // channel. By default mono goes to both sides at full level, and stereo keeps left and right
    // apart.
    m_Channel->m_Callback = callback;
    m_Channel->SetFormat(format);
    bool stereo = format.channels == 2;
    m_Matrix[0][0] = 1.0f;
    m_Matrix[0][1] = stereo ? 0.0f : 1.0f;
    m_Matrix[1][0] = 0.0f;
    m_Matrix[1][1] = stereo ? 1.0f : 0.0f;
    GxSysMixerAccess::Add(m_Mixer, m_Channel);
}

GxSysAudioSourceVoice::~GxSysAudioSourceVoice() {
    // Remove takes the lock object itself because destruction waits for a callback in flight. That
    // callback may be calling into the voice and need this mutex, so the wait cannot be made while
    // holding it.
    std::unique_lock<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysMixerAccess::Remove(m_Mixer, m_Channel.get(), lock);
}

GxSysAudioResult GxSysAudioSourceVoice::Start(uint32_t, uint32_t) {
    if (m_Mixer.Faults().refuseVoiceStart) return GxSysAudioError::kFail;
    bool audible = false;
    {
        // The inner scope releases the mutex before Wake. Starting with an empty queue succeeds
        // silently, and the next submitted piece then wakes the mixer.
        std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
        m_Channel->m_Started = true;
        audible = m_Channel->IsAudible();
    }
    if (audible) GxSysMixerAccess::Wake(m_Mixer);
    return GxSysAudioError::kOk;
}

GxSysAudioResult GxSysAudioSourceVoice::Stop(uint32_t, uint32_t) {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    m_Channel->m_Started = false;
    return GxSysAudioError::kOk;
}

GxSysAudioResult GxSysAudioSourceVoice::SubmitSourceBuffer(const GxSysAudioPiece& piece) {
    const uint32_t block = m_Format.blockAlign;
    if (piece.bytes == 0 || !piece.data || piece.bytes % block != 0) return GxSysAudioError::kInvalidArg;
    const uint32_t total = piece.bytes / block;
    if (piece.playBegin >= total) return GxSysAudioError::kInvalidArg;
    uint32_t end = piece.playLength == 0 ? total : piece.playBegin + piece.playLength;
    // Also catches a 32-bit wrap of begin plus length: with begin 1 and length 0xFFFFFFFF the sum
    // is 0, which is not above begin.
    if (end > total || end <= piece.playBegin) return GxSysAudioError::kInvalidArg;
    uint32_t loopEnd = end;
    if (piece.loopCount > 0) {
        loopEnd = piece.loopLength == 0 ? end : piece.loopBegin + piece.loopLength;
        // A wrapped loop sum falls below loopBegin and is refused by the first test. The last test
        // keeps the loop end beyond the starting position, without which the subtraction in
        // ReadSpan would underflow.
        if (piece.loopBegin >= loopEnd || loopEnd > end || loopEnd <= piece.playBegin) {
            return GxSysAudioError::kInvalidArg;
        }
    }
    bool audible = false;
    {
        std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
        // The limit is checked under the same lock as the push, so concurrent submitters cannot
        // overfill the queue.
        if (m_Channel->m_Queue.size() >= kGxSysAudioMaxQueued) return GxSysAudioError::kInvalidCall;
        m_Channel->m_Queue.push_back({piece, piece.playBegin, end, loopEnd, piece.loopCount, false});
        audible = m_Channel->IsAudible();
    }
    if (audible) GxSysMixerAccess::Wake(m_Mixer);
    return GxSysAudioError::kOk;
}

GxSysAudioResult GxSysAudioSourceVoice::FlushSourceBuffers() {
    std::unique_lock<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    GxSysVoiceChannel& c = *m_Channel;
    // A started voice keeps its front piece, which may be half played. A stopped one keeps
    // nothing, not even a paused piece.
    size_t keep = c.m_Started && !c.m_Queue.empty() ? 1 : 0;
    std::vector<GxSysMixDelivery> ended;
    while (c.m_Queue.size() > keep) {
        const GxSysVoiceChannel::Piece& p = c.m_Queue.back();
        // Dropped pieces raise only BufferEnd, even when flagged as end of stream, since the
        // stream was not played to its end. They are popped from the back, hence the reversal
        // below.
        c.Raise(ended, GxSysMixDeliveryKind::BufferEnd, p.desc.context);
        c.m_Queue.pop_back();
    }
    // With a piece still playing the resampler must carry on undisturbed. Once everything is
    // dropped, its leftover frames must not sound in whatever is queued next.
    if (keep == 0) c.ResetResampler();
    std::reverse(ended.begin(), ended.end());  // in queue order
    // Runs after the queue has its final state, because a callback may call back into the voice
    // and would see it.
    GxSysMixerAccess::DeliverNow(m_Mixer, m_Channel, ended, lock);
    return GxSysAudioError::kOk;
}

void GxSysAudioSourceVoice::GetState(GxSysAudioVoiceState& state) const {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    const GxSysVoiceChannel& c = *m_Channel;
    state.currentContext = c.m_Queue.empty() ? nullptr : c.m_Queue.front().desc.context;
    state.buffersQueued = static_cast<uint32_t>(c.m_Queue.size());
    state.samplesPlayed = c.m_SamplesPlayed;
}

bool GxSysAudioSourceVoice::IsStarted() const {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    return m_Channel->m_Started;
}

// The caller must hold the mixer's mutex. Volume is folded into the four gains, so it has to be
// rerun after a change of either volume or matrix.
void GxSysAudioSourceVoice::ApplyGains() {
    float v = m_Volume;
    m_Channel->SetGains(v * m_Matrix[0][0], v * m_Matrix[0][1], v * m_Matrix[1][0], v * m_Matrix[1][1]);
}

GxSysAudioResult GxSysAudioSourceVoice::SetVolume(float volume, uint32_t) {
    constexpr float kMax = 16777216.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Negative volumes are accepted and invert the signal.
    if (!(volume >= -kMax && volume <= kMax)) return GxSysAudioError::kInvalidArg;
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    m_Volume = volume;
    ApplyGains();
    return GxSysAudioError::kOk;
}

void GxSysAudioSourceVoice::GetVolume(float& volume) const {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    volume = m_Volume;
}

GxSysAudioResult GxSysAudioSourceVoice::SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels,
                                                        const float* coefficients, uint32_t) {
    if (sourceChannels != m_Format.channels || destinationChannels != GxSysAudioMixer::kChannels ||
        !coefficients) {
        return GxSysAudioError::kInvalidArg;
    }
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    for (uint32_t s = 0; s < 2; ++s) {
        // Mono input supplies only two coefficients, so the second row is zeroed without reading
        // past them.
        for (uint32_t d = 0; d < 2; ++d) m_Matrix[s][d] = s < sourceChannels ? coefficients[s * 2 + d] : 0.0f;
    }
    ApplyGains();
    return GxSysAudioError::kOk;
}

void GxSysAudioSourceVoice::GetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels,
                                            float* coefficients) const {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    for (uint32_t s = 0; s < sourceChannels && s < 2; ++s) {
        for (uint32_t d = 0; d < destinationChannels && d < 2; ++d) {
            // Uses the caller's row width: with 4 destination channels the second source row
            // starts at index 4. Entries beyond the 2 by 2 matrix are left untouched.
            coefficients[s * destinationChannels + d] = m_Matrix[s][d];
        }
    }
}

GxSysAudioResult GxSysAudioSourceVoice::SetFrequencyRatio(float ratio, uint32_t) {
    if (!(ratio > 0.0f)) return GxSysAudioError::kInvalidArg;
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    // A ratio out of range is clamped, not refused, while zero, negatives and NaN were turned away
    // above. std::clamp needs its bounds in order, which CreateSourceVoice ensures by demanding a
    // maximum of at least 1/1024.
    m_Ratio = std::clamp(ratio, 1.0f / 1024.0f, m_MaxRatio);
    // The step is source frames per output frame: 22050 Hz at ratio 1 against a 44100 Hz output
    // gives 0.5.
    m_Channel->SetStep(static_cast<double>(m_Format.samplesPerSec) * m_Ratio / GxSysAudioMixer::kRate);
    return GxSysAudioError::kOk;
}

void GxSysAudioSourceVoice::GetFrequencyRatio(float& ratio) const {
    std::lock_guard<std::mutex> lock(GxSysMixerAccess::Mutex(m_Mixer));
    ratio = m_Ratio;
}

// ---- engine ------------------------------------------------------------------------

GxSysAudioMasteringVoice::~GxSysAudioMasteringVoice() {
    // Works through a reference to the engine, so the mastering voice must be destroyed before its
    // engine. Clearing the flag lets the engine create another one.
    m_Engine.m_HasMaster = false;
    m_Engine.m_Mixer.DetachOutput();
}

GxSysAudioEngine::GxSysAudioEngine(GxSysAudioMixer& mixer) : m_Mixer(mixer) {}

GxSysAudioEngine::~GxSysAudioEngine() = default;

std::unique_ptr<GxSysAudioMasteringVoice> GxSysAudioEngine::CreateMasteringVoice(GxSysAudioResult* result) {
    GxSysAudioResult r = GxSysAudioError::kOk;
    std::unique_ptr<GxSysAudioMasteringVoice> voice;
    // Checked before AttachOutput, so a refused second request does not attach the output again.
    // Each successful attach is matched by the one detach in the mastering voice's destructor.
    if (m_HasMaster) {
        r = GxSysAudioError::kInvalidCall;
    } else if (!m_Mixer.AttachOutput()) {
        r = GxSysAudioError::kNoDriver;
    } else {
        m_HasMaster = true;
        voice.reset(new GxSysAudioMasteringVoice(*this));
    }
    if (result) *result = r;
    return voice;
}

GxSysAudioResult GxSysAudioEngine::GetDeviceDetails(GxSysAudioDeviceDetails& details) const {
    details.outputFormat = GxSysMakePcmFormat(GxSysAudioMixer::kChannels, GxSysAudioMixer::kRate, 16);
    details.channelMask = 0x3;
    return GxSysAudioError::kOk;
}

std::unique_ptr<GxSysAudioSourceVoice> GxSysAudioEngine::CreateSourceVoice(const GxSysWaveFormat& format,
                                                                           float maxFrequencyRatio,
                                                                           GxSysAudioVoiceCallback* callback,
                                                                           GxSysAudioResult* result) {
    GxSysAudioResult r = GxSysAudioError::kOk;
    std::unique_ptr<GxSysAudioSourceVoice> voice;
    if (!m_HasMaster) {
        r = GxSysAudioError::kInvalidCall;
    } else if (!GxSysIsPlayableFormat(format) || !(maxFrequencyRatio >= 1.0f / 1024.0f) ||
               maxFrequencyRatio > 1024.0f) {
        r = GxSysAudioError::kInvalidArg;
    } else {
        voice.reset(new GxSysAudioSourceVoice(m_Mixer, format, maxFrequencyRatio, callback));
    }
    if (result) *result = r;
    return voice;
}

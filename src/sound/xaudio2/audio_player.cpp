/*
 * Holds what both kinds of player share: recording a start, stepping volume fades and computing
 * the output matrix of a positioned sound. A start takes the sound's shape from its decoder and
 * sets up the fade; after that each Update moves the fade by the clock and passes the volume to
 * the buffer. The buffer itself is reached only through virtual calls that the derived players
 * answer, and Stop is theirs as well.
 */
#include "sound/xaudio2/audio_player.h"

#include <atomic>
#include <cmath>

#include "foundation/log.h"
#include "platform/sys/clock.h"
#include "sound/decode/sound_loader_file.h"

namespace {

// Counts every player ever made; a player's serial is its value right after
// the construction.
std::atomic<uint32_t> g_PlayerCounter{0};

constexpr float kEpsilon = 1.1920929e-7f;

// Looks at x, y and z only; a change in the fourth component of the vector is ignored.
bool Differs(const GxSysVec3& a, const GxVector4& b) {
    return std::fabs(a.x - b.x) > kEpsilon || std::fabs(a.y - b.y) > kEpsilon ||
           std::fabs(a.z - b.z) > kEpsilon;
}

}  // namespace

// Wires the emitter to curves, cone and azimuths that are members of this same player, which is
// why a player cannot be copied. The counts 2, 3 and 3 given to the curves must match the sizes of
// the point arrays.
GxAudioPlayerBase::GxAudioPlayerBase() {
    ++g_PlayerCounter;
    m_EmitterCone = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    m_VolumePoints = {{{0.0f, 1.0f}, {1.0f, 0.0f}}};
    m_LfePoints = {{{0.0f, 1.0f}, {0.25f, 0.5f}, {1.0f, 0.0f}}};
    m_ReverbPoints = {{{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}}};
    m_VolumeCurve = {m_VolumePoints.data(), 2};
    m_LfeCurve = {m_LfePoints.data(), 3};
    m_ReverbCurve = {m_ReverbPoints.data(), 3};
    m_Emitter.cone = &m_EmitterCone;
    m_Emitter.front = {m_Front.x, m_Front.y, m_Front.z};
    m_Emitter.top = {m_Top.x, m_Top.y, m_Top.z};
    m_Emitter.position = {m_Position.x, m_Position.y, m_Position.z};
    m_Emitter.innerRadius = 500.0f;
    m_Emitter.innerRadiusAngle = 0.0f;
    m_Emitter.channelCount = 2;
    m_Emitter.channelRadius = 1.0f;
    m_Emitter.channelAzimuths = m_Azimuths.data();
    m_Emitter.volumeCurve = &m_VolumeCurve;
    m_Emitter.lfeCurve = &m_LfeCurve;
    m_Emitter.reverbCurve = &m_ReverbCurve;
    m_Emitter.curveDistanceScaler = 550.0f;
    m_Emitter.dopplerScaler = 1.0f;
    m_Dsp.matrix = m_Coefficients.data();
}

uint32_t GxAudioPlayerBase::GetSerial() {
    return g_PlayerCounter.load();
}

uint32_t GxAudioPlayerBase::MsToSamples(uint32_t ms) const {
    // Dividing as float keeps the part below a second, and the cast drops the fraction of a
    // sample: at 44100 Hz, 10 ms gives 441 and 1 ms gives 44. The rate comes from TakeSoundShape,
    // so before the first start the result is 0.
    return static_cast<uint32_t>(static_cast<float>(ms) / 1000.0f * static_cast<float>(m_SampleRate));
}

bool GxAudioPlayerBase::OpenFile(const GxWString& name, std::unique_ptr<GxSoundLoaderBase>& decoder) {
    switch (GxSoundOpenFileLoader(name, decoder)) {
        case GxSoundFileOpen::kOpened:
            return true;
        case GxSoundFileOpen::kUnknownKind:
            GxPrintSlightError(u"GxAudioPlayerStatic::PlayFromFile ローダー作成に失敗(%s)\n", name);
            return false;
        case GxSoundFileOpen::kFailed:
            // Not reported here, because the loader has already done so.
            break;
    }
    return false;
}

void GxAudioPlayerBase::TakeSoundShape(const GxSoundLoaderBase& decoder, bool use3D,
                                       const GxVector4* position, const GxVector4* front) {
    GxSysWaveFormat format;
    decoder.GetFormat(&format);
    m_SampleRate = format.samplesPerSec;
    m_TotalSamples = decoder.GetTotalSamples();
    m_Length = decoder.GetLengthMs();
    m_Dsp.sourceChannels = format.channels;
    m_Dsp.destinationChannels = 2;
    m_Dsp.matrix = m_Coefficients.data();
    // Only the pointers are kept, and Update3D reads through them again each time, so with
    // positional sound on the vectors must outlive the playing. Null leaves the player's own
    // position or front in use.
    m_PositionSource = position;
    m_FrontSource = front;
    m_Use3D = use3D;
}

float GxAudioPlayerBase::BeginFade(uint32_t startMs, uint32_t fadeInMs, float volume) {
    // One clock reading serves both, so the recorded start and the beginning of the fade agree.
    const uint32_t now = GxSysTimeMs();
    m_PlayStart = now;
    m_StartPosition = startMs;
    return m_Fade.BeginPlay(now, fadeInMs, volume);
}

void GxAudioPlayerBase::ClearPlayFields() {
    m_Fade.Reset();
    m_PlayStart = 0;
    m_StartPosition = 0;
    m_Length = 0;
    m_TotalSamples = 0;
}

bool GxAudioPlayerBase::FadeOut(uint32_t ms) {
    if (ms == 0) return Stop();
    // Falls from the volume the buffer has now, so a fade-out that interrupts a fade-in at 0.4
    // starts at 0.4 and does not jump.
    m_Fade.BeginFadeOut(GxSysTimeMs(), ms, GetVolume());
    return true;
}

bool GxAudioPlayerBase::SetVolume(float volume) {
    // While a fade runs it takes the new value, and the buffer hears of it at a later step;
    // otherwise a direct change would be overwritten by the next update.
    if (m_Fade.Redirect(volume)) return true;
    return BufferSetVolume(volume);
}

float GxAudioPlayerBase::GetVolume() {
    float volume = 0.0f;
    BufferGetVolume(&volume);
    return volume;
}

uint32_t GxAudioPlayerBase::GetFadeOvertime() const {
    return m_Fade.GetOvertime(GxSysTimeMs());
}

void GxAudioPlayerBase::ApplyFadeStep(GxSoundFade<float>::Step step, float volume) {
    if (step == GxSoundFade<float>::Step::Idle) return;
    BufferSetVolume(volume);
    // Only the end of a fade-out stops the sound; a finished fade-in just leaves its last volume
    // set.
    if (step == GxSoundFade<float>::Step::EndedOut) Stop();
}

bool GxAudioPlayerBase::FinishFade() {
    float volume = 0.0f;
    const auto step = m_Fade.Finish(&volume);
    ApplyFadeStep(step, volume);
    return true;
}

bool GxAudioPlayerBase::Update() {
    // A silent player's fade is not advanced, so it stays pending; HasFadeToStep leaves such a
    // fade out for this reason.
    if (!IsPlaying()) return false;
    float volume = 0.0f;
    const auto step = m_Fade.Advance(GxSysTimeMs(), &volume);
    ApplyFadeStep(step, volume);
    // True also for the update whose fade-out has just stopped the sound; the next one returns
    // false.
    return true;
}

void GxAudioPlayerBase::Update3D(const GxSysAudio3DInstance& instance, const GxSysAudio3DListener& listener,
                                 uint32_t flags, bool) {
    if (!m_Use3D) return;
    // The data moves in one direction: caller's vectors, own fields, emitter, then the matrix for
    // the buffer. Top has no outside source and keeps the player's own value.
    if (m_PositionSource) m_Position = *m_PositionSource;
    if (m_FrontSource) m_Front = *m_FrontSource;
    if (Differs(m_Emitter.position, m_Position))
        m_Emitter.position = {m_Position.x, m_Position.y, m_Position.z};
    if (Differs(m_Emitter.front, m_Front)) m_Emitter.front = {m_Front.x, m_Front.y, m_Front.z};
    if (Differs(m_Emitter.top, m_Top)) m_Emitter.top = {m_Top.x, m_Top.y, m_Top.z};
    if (!m_Dsp.matrix) return;
    // Writes the coefficients through m_Dsp.matrix into m_Coefficients, which the next line hands
    // to the buffer, so the order matters.
    GxSysAudio3DCalculate(instance, listener, m_Emitter, flags, m_Dsp);
    BufferSetOutputMatrix(m_Dsp.sourceChannels, m_Dsp.matrix);
}

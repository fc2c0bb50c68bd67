/*
 * Carries the logic that static and stream plays share around a buffer each kind supplies through
 * Positional() and ApplyVolume(). A play opens its decoder with OpenFile, turns times into frames,
 * keeps its 3D sources and calls BeginPlay for the volume to start at. From then on Update steps
 * m_Fade by the clock and passes each volume to the buffer, stopping the play when a fade-out
 * ends. Update3D separately copies the sources to the buffer.
 */
#include "sound/dsound/sound_player.h"

#include <atomic>
#include <cmath>

#include "foundation/log.h"
#include "platform/sys/clock.h"
#include "sound/decode/sound_loader_file.h"

namespace {

std::atomic<uint32_t> g_PlayersMade{0};

// Distances closer than this to the buffer's are not set again.
constexpr float kDistanceEpsilon = 1.0f / 8388608.0f;  // 2^-23

}  // namespace

GxSoundPlayerBase::GxSoundPlayerBase() : m_Serial(++g_PlayersMade) {}

// Fractions of a frame are dropped: 250 ms at 48000 Hz is 48 * 250 = 12000 frames, 1 ms at 44100
// Hz is 44.
uint32_t GxSoundPlayerBase::MsToFrames(uint32_t rate, int32_t ms) {
    if (ms <= 0) return 0;
    const float frames = static_cast<float>(rate) / 1000.0f * static_cast<float>(ms);
    // Converting a float of 2^32 or more to uint32_t is undefined, so such times saturate; a start
    // that far out then fails the players' test against the total frames.
    if (!(frames < 4294967296.0f)) return UINT32_MAX;
    return static_cast<uint32_t>(frames);
}

std::unique_ptr<GxSoundLoaderBase> GxSoundPlayerBase::OpenFile(const GxWString& name) {
    std::unique_ptr<GxSoundLoaderBase> decoder;
    if (GxSoundOpenFileLoader(name, decoder) == GxSoundFileOpen::kUnknownKind) {
        GxPrintSlightError(u"GxSoundPlayerStatic::PlayFromFile ローダー作成に失敗(%s)\n", name);
        return nullptr;
    }
    if (decoder && decoder->GetTotalBytes() == 0) {
        GxPrintSlightError(u"GxSoundPlayerStatic::PlayFromFile 長さ0のファイルを再生しようとしました(%s)\n",
                           name);
        return nullptr;
    }
    return decoder;
}

// One clock reading serves both the play start and the fade, so the two count from the same
// moment.
int32_t GxSoundPlayerBase::BeginPlay(int32_t startMs, uint32_t fadeInMs, int32_t volume) {
    const uint32_t now = GxSysTimeMs();
    m_PlayStart = now;
    m_StartPosition = startMs;
    return m_Fade.BeginPlay(now, fadeInMs, volume);
}

// Leaves the 3D vectors and source pointers alone: the play forms that take vectors store them
// before the Stop that leads here.
void GxSoundPlayerBase::ClearPlay() {
    m_Fade.Reset();
    m_PlayStart = 0;
    m_StartPosition = 0;
    m_Length = 0;
    m_TotalFrames = 0;
}

void GxSoundPlayerBase::KeepVectors(const GxVector3& position, const GxVector3& orientation) {
    m_Position = position;
    m_Orientation = orientation;
}

void GxSoundPlayerBase::KeepSources(const GxVector3* position, const GxVector3* orientation) {
    m_PositionSource = position;
    m_OrientationSource = orientation;
}

bool GxSoundPlayerBase::FadeOut(uint32_t ms) {
    if (ms == 0) return Stop();
    // Starting from the buffer's volume lets a fade-out that interrupts a fade-in go down from the
    // level reached, without a jump.
    int32_t current = kSilence;
    GetVolume(&current);
    m_Fade.BeginFadeOut(GxSysTimeMs(), ms, current);
    return true;
}

bool GxSoundPlayerBase::SetVolume(int32_t volume) {
    if (m_Fade.Redirect(volume)) return true;
    return ApplyVolume(volume);
}

uint32_t GxSoundPlayerBase::GetFadeOvertime() const {
    return m_Fade.GetOvertime(GxSysTimeMs());
}

// `volume` counts only when the step is not Idle. The last volume is set before Stop, which clears
// the fade. True comes back even after that Stop; the next Update reports the end.
bool GxSoundPlayerBase::ApplyFadeStep(GxSoundFade<int32_t>::Step step, int32_t volume) {
    using Step = GxSoundFade<int32_t>::Step;
    if (step == Step::Idle) return true;
    ApplyVolume(volume);
    if (step == Step::EndedOut) Stop();
    return true;
}

bool GxSoundPlayerBase::FinishFade() {
    int32_t volume = 0;
    const auto step = m_Fade.Finish(&volume);
    return ApplyFadeStep(step, volume);
}

bool GxSoundPlayerBase::Update() {
    if (!IsPlaying()) {
        OnIdle();
        return false;
    }
    int32_t volume = 0;
    const auto step = m_Fade.Advance(GxSysTimeMs(), &volume);
    return ApplyFadeStep(step, volume);
}

bool GxSoundPlayerBase::Set3DPosition(const GxVector3& position) {
    GxVector3 current;
    if (!Positional().Get3DPosition(&current)) return false;
    return current == position || Positional().Set3DPosition(position);
}

bool GxSoundPlayerBase::Get3DPosition(GxVector3* position) {
    return Positional().Get3DPosition(position);
}

bool GxSoundPlayerBase::SetConeOrientation(const GxVector3& orientation) {
    GxVector3 current;
    if (!Positional().GetConeOrientation(&current)) return false;
    return current == orientation || Positional().SetConeOrientation(orientation);
}

bool GxSoundPlayerBase::SetMinDistance(float distance) {
    float current = 0.0f;
    Positional().GetMinDistance(&current);
    // From 1.0 up, neighbouring floats lie at least 2^-23 apart, so there only an equal distance
    // is skipped; the tolerance matters below 1.0.
    if (std::fabs(distance - current) < kDistanceEpsilon) return true;
    return Positional().SetMinDistance(distance);
}

bool GxSoundPlayerBase::GetMinDistance(float* distance) {
    return Positional().GetMinDistance(distance);
}

bool GxSoundPlayerBase::SetMaxDistance(float distance) {
    float current = 0.0f;
    Positional().GetMaxDistance(&current);
    if (std::fabs(distance - current) < kDistanceEpsilon) return true;
    return Positional().SetMaxDistance(distance);
}

bool GxSoundPlayerBase::GetMaxDistance(float* distance) {
    return Positional().GetMaxDistance(distance);
}

bool GxSoundPlayerBase::SetConeAngle(uint32_t inside, uint32_t outside) {
    return Positional().SetConeAngle(inside, outside);
}

bool GxSoundPlayerBase::GetConeAngle(uint32_t* inside, uint32_t* outside) {
    return Positional().GetConeAngle(inside, outside);
}

bool GxSoundPlayerBase::GetConeOrientation(GxVector3* orientation) {
    return Positional().GetConeOrientation(orientation);
}

// A null source leaves its value as it was. The pointers outlast a stop, so what they point to
// must live as long as this is called. One commit at the end covers both values.
void GxSoundPlayerBase::Update3D() {
    if (m_PositionSource) {
        m_Position = *m_PositionSource;
        Set3DPosition(m_Position);
    }
    if (m_OrientationSource) {
        m_Orientation = *m_OrientationSource;
        SetConeOrientation(m_Orientation);
    }
    Positional().Commit3D(false);
}

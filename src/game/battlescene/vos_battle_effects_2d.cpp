/*
 * Moves, scales, fades and ends the battle's 2D tasks, with the battle speed deciding how much one
 * Update call does. The cast string and the effects that share a project repeat a unit step that
 * many times, the effects through a common step runner, while the self-loading effect and the
 * message line take one jump of that size. Setup or Start has to come before the first Update,
 * since it fills the position, counters and motion that Update works on. The message line also
 * draws itself, from the alpha and offset its last Update left.
 */
#include "game/battlescene/vos_battle_effects_2d.h"

#include <algorithm>
#include <cmath>

#include "core/fonts.h"
#include "game/battle/seq_vos_battle.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

namespace {

// The share of the box's black in the alpha factor: 128 of 255 at full alpha.
constexpr float kBoxAlpha = 0.50196f;

void AddScaled(GxVector4& to, const GxVector4& v, float s) {
    to.x += v.x * s;
    to.y += v.y * s;
    to.z += v.z * s;
    to.w += v.w * s;
}

}  // namespace

// A missing map measures 0 and a code without a glyph adds nothing.
float VosFontMapTextWidth(int32_t fontMap, const GxWString& text) {
    GxGDIFontMap* map = GxGetFontMap(fontMap);
    if (map == nullptr) return 0.0f;
    float width = 0.0f;
    for (char16_t code : text) {
        GxGDIFontMapGlyph glyph;
        if (map->GetGlyph(&glyph, code)) width += static_cast<float>(glyph.width);
    }
    return width;
}

// ---- VosTaskBattleCastString2D ----

VosTaskBattleCastString2D::VosTaskBattleCastString2D(GxTaskBase* parent) : GxTaskCastString2D(parent) {}

// The target scale starts equal to the scale, so the number keeps its size until the caller sets
// m_TargetScale, which has to happen after this call or it is overwritten.
void VosTaskBattleCastString2D::Setup(const GxWString& text, float x, float y, float z,
                                      const GxVector2& scale, int32_t lifetime, int32_t delay,
                                      const GxFColor& colour, const GxVector4& velocity,
                                      const GxVector4& acceleration) {
    m_StartDelay = delay;
    m_Life = lifetime;
    m_Z = z;
    m_Position = GxVector4(x, y, 0.0f, 0.0f);
    m_Scale = scale;
    m_TargetScale = GxVector4(scale.x, scale.y, 0.0f, 0.0f);
    m_Velocity = velocity;
    m_Acceleration = acceleration;
    m_Color = colour;
    m_FontIndex = kVosCastStringFont;
    m_Text = text;
    ResetUpdateCount();
}

void VosTaskBattleCastString2D::GrowScale(float& scale, float target) {
    if (scale < target) {
        scale += m_ScaleSpeed;
        m_ScaleSpeed += m_ScaleAccel;
    } else {
        scale = target;
    }
}

int32_t VosTaskBattleCastString2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // The start delay counts frames, whatever the battle speed.
    if (m_StartDelay > 0) {
        --m_StartDelay;
        return 0;
    }
    const int32_t steps = SeqVosBattle::GetBattleSpeed();
    for (int32_t i = 0; i < steps; ++i) {
        // The position moves before the velocity changes, so the first step uses the velocity
        // given to Setup.
        m_Position.Add(m_Position, m_Velocity);
        m_Velocity.Add(m_Velocity, m_Acceleration);
        GrowScale(m_Scale.x, m_TargetScale.x);
        GrowScale(m_Scale.y, m_TargetScale.y);
        if (m_Life > 0) --m_Life;
        CountUpdate();
        // Tested after the countdown, so a life of 0 or less still gets one step. The break keeps
        // the frame's remaining steps from moving a killed task.
        if (m_Life <= 0) {
            Kill();
            break;
        }
    }
    return 0;
}

// ---- VosTaskBattleNcEffect2D ----

VosTaskBattleNcEffect2D::VosTaskBattleNcEffect2D(GxTaskBase* parent) : GxTaskNcEffect2D(parent) {}

int32_t VosTaskBattleNcEffect2D::StepsPerFrame() const {
    return m_IsSpeedScaled ? SeqVosBattle::GetBattleSpeed() : 1;
}

// Works on m_Frame as it stands, so it has to run before the frame advances, or a single play
// would skip the keys of frame 0. The remainder needs frames above 0, which RunSteps checks first.
void VosTaskBattleNcEffect2D::PoseAndFire(int32_t frames) {
    m_Transform.SetScalingXYZ(m_Scale.x * m_ScaleFactor.x, m_Scale.y * m_ScaleFactor.y, m_Scale.z);
    GxGetAnim2DService().FireSystemSoundKeys(m_SnapShot.Get(), m_Motion, m_Frame % frames);
}

void VosTaskBattleNcEffect2D::AdvanceFrame(int32_t frames, int32_t by) {
    m_Frame += by;
    // A task that kills itself keeps the unwrapped count, because Update recognises the end by
    // m_Frame having reached frames.
    if (!m_IsKillAtEnd && m_Frame >= frames) m_Frame %= frames;
    CountUpdate();
}

// The delay is used up by steps, and steps left over in the same frame play at once: delay 3 at
// speed 2 takes the first frame and half of the second, whose other step plays frame 0. The answer
// is true even if the whole frame went into the delay, so callers test their own end condition.
template <typename Step>
bool VosTaskBattleNcEffect2D::RunSteps(int32_t frames, Step step) {
    if (frames <= 0) {
        Kill();
        return false;
    }
    const int32_t steps = StepsPerFrame();
    for (int32_t i = 0; i < steps; ++i) {
        if (m_StartDelay > 0) {
            --m_StartDelay;
            continue;
        }
        if (!step()) break;
    }
    return true;
}

int32_t VosTaskBattleNcEffect2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    const int32_t frames = FrameCount();
    const bool ran = RunSteps(frames, [this, frames] {
        // A played-out effect takes no further step: its first frame's keys
        // (a sound) would fire a second time.
        if (m_IsKillAtEnd && m_Frame >= frames) return false;
        PoseAndFire(frames);
        m_Position.Add(m_Position, m_Velocity);
        m_Velocity.Add(m_Velocity, m_Acceleration);
        AdvanceFrame(frames, 1);
        return true;
    });
    // Five frames at speed 2 play as 0 1, 2 3, 4, and the task dies in the third call. A motion
    // without frames was already killed in RunSteps, hence the test of ran.
    if (ran && m_IsKillAtEnd && m_Frame >= frames) Kill();
    return 0;
}

// ---- VosTaskBattleNcEffect2DLocus ----

void VosTaskBattleNcEffect2DLocus::Setup(GxNcProjectEx* project, GxNcMotion* motion, const GxVector2& start,
                                         const GxVector2& end, float z, const GxVector4& scale,
                                         int32_t delay) {
    Start(project, motion, start.x, start.y, z, scale, delay);
    m_LocusStart = GxVector4(start.x, start.y, 0.0f, 0.0f);
    m_LocusEnd = GxVector4(end.x, end.y, 0.0f, 0.0f);
    m_LocusTotal = kFlightSteps;
    m_LocusLeft = kFlightSteps;
    m_LocusRate = 0.0f;
}

int32_t VosTaskBattleNcEffect2DLocus::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    const int32_t frames = FrameCount();
    const bool ran = RunSteps(frames, [this, frames] {
        PoseAndFire(frames);
        // The clamp holds the effect at the end point when steps remain after arrival: at speed 3
        // the 17th frame runs steps 49, 50 and a 51st that changes nothing in the position.
        m_LocusLeft = std::max(0, m_LocusLeft - 1);
        // A flight of no steps has arrived.
        m_LocusRate =
            m_LocusTotal > 0
                ? std::pow(static_cast<float>(m_LocusTotal - m_LocusLeft) / static_cast<float>(m_LocusTotal),
                           2.6f)
                : 1.0f;
        // Rebuilt from zero, since AddScaled accumulates; a rate of 1 lands on the end point
        // itself.
        m_Position = GxVector4();
        AddScaled(m_Position, m_LocusStart, 1.0f - m_LocusRate);
        AddScaled(m_Position, m_LocusEnd, m_LocusRate);
        // The motion loops during the flight.
        m_Frame = (m_Frame + 1) % frames;
        CountUpdate();
        return true;
    });
    // Arrival alone ends the flight, and m_IsKillAtEnd is not consulted.
    if (ran && m_LocusLeft <= 0) {
        m_LocusRate = 0.0f;
        Kill();
    }
    return 0;
}

// ---- VosTaskBattleNcEffectInstant2D ----

VosTaskBattleNcEffectInstant2D::VosTaskBattleNcEffectInstant2D(GxTaskBase* parent, const GxWChar* localName,
                                                               int32_t localIndex)
    : GxTaskNcEffectInstantLoad2D(parent, nullptr, localName, localIndex) {}

bool VosTaskBattleNcEffectInstant2D::Setup(const GxWString& projectFile, const GxWString& projectGroup,
                                           const GxWString& motionGroup, const GxWString& motionName, float x,
                                           float y, float z, const GxVector4& scale,
                                           const GxVector2& baseScale, const GxVector4& velocity,
                                           const GxVector4& acceleration) {
    const bool found = LoadAndStart(projectFile, projectGroup, motionGroup, motionName, x, y, z, scale);
    m_ScaleFactor = baseScale;
    m_Velocity = velocity;
    m_Acceleration = acceleration;
    if (!found) return false;
    m_LoopEnd = FrameCount();
    return true;
}

int32_t VosTaskBattleNcEffectInstant2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    const int32_t frames = FrameCount();
    if (frames <= 0) {
        Kill();
        return 0;
    }
    // One jump of c replaces c unit steps, so keys fire just for the frames landed on: 0, 2, 4 at
    // speed 2.
    const int32_t c = m_IsSpeedScaled ? SeqVosBattle::GetBattleSpeed() : 1;
    if (m_StartDelay > 0) {
        // Delay 3 at speed 2 costs two whole frames, as the unused part of a jump is not played.
        m_StartDelay -= c;
        return 0;
    }
    // The pop-in: a scale below 1 grows by 0.1 a step, unbounded within the
    // frame; one at or above 1 is set to 1.
    const float grow = 0.1f * static_cast<float>(c);
    // From 0.5 at speed 2 the scale shows 0.7, 0.9, 1.1 and then 1.
    m_Scale.x = m_Scale.x < 1.0f ? m_Scale.x + grow : 1.0f;
    m_Scale.y = m_Scale.y < 1.0f ? m_Scale.y + grow : 1.0f;
    m_Transform.SetScalingXYZ(m_Scale.x * m_ScaleFactor.x, m_Scale.y * m_ScaleFactor.y, m_Scale.z);
    // A loop range reaching past the motion loops at the motion's end; the
    // frame never leaves the motion.
    if (m_IsLoop && m_Frame >= std::min(m_LoopEnd, frames)) m_Frame = std::clamp(m_LoopStart, 0, frames - 1);
    GxGetAnim2DService().FireSystemSoundKeys(m_SnapShot.Get(), m_Motion, m_Frame % frames);
    AddScaled(m_Position, m_Velocity, static_cast<float>(c));
    AddScaled(m_Velocity, m_Acceleration, static_cast<float>(c));
    m_Frame += c;
    CountUpdate();
    // An effect that loops up to the motion's end needs m_IsKillAtEnd off, because this test comes
    // before the next call's jump back to m_LoopStart.
    if (m_IsKillAtEnd && m_Frame >= frames) {
        Kill();
    } else if (!m_IsLoop && m_Frame >= frames) {
        m_Frame %= frames;  // kept alive by its caller: the motion plays again
    }
    return 0;
}

// ---- VosTaskMessageString2D ----

VosTaskMessageString2D::VosTaskMessageString2D(GxTaskBase* parent) : GxTaskBase(parent, nullptr, nullptr, 0) {
    SetTaskType(kGxTaskTypeEffect2D);
}

void VosTaskMessageString2D::Setup(const GxWString& text, float x, float y, const GxVector4& box, float z) {
    m_Text = text;
    m_FontIndex = kVosMessageFontMap;
    m_Position = GxVector2(x, y);
    m_Z = z;
    m_Alpha = 1.0f;
    m_Color = GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_StartDelay = 0;
    m_FramesLeft = kVosMessageFrames;
    m_TotalFrames = kVosMessageFrames;
    m_TextOffset = GxVector2();
    m_TextWidth = VosFontMapTextWidth(m_FontIndex, text);
    m_Box = box;
    const GxGDIFontMap* map = GxGetFontMap(m_FontIndex);
    const float size = map != nullptr ? static_cast<float>(map->GetSize()) : 0.0f;
    // Left and top stay as given. The margin of 2 matches the shadow, which Draw offsets by 2.
    m_Box.z = std::max(m_Box.z, x + m_TextWidth + 2.0f);
    m_Box.w = std::max(m_Box.w, y + size + 2.0f);
    ResetUpdateCount();
}

int32_t VosTaskMessageString2D::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    const int32_t n = SeqVosBattle::GetBattleSpeed();
    if (m_StartDelay >= 1) {
        m_StartDelay -= n;
        return 0;
    }
    // Taken before the countdown, so the first live call shows alpha 0 and, at speed 1, the
    // eleventh reaches 1.
    const int32_t shown = m_TotalFrames - m_FramesLeft;
    const float fade = static_cast<float>(kVosMessageFadeFrames);
    if (shown <= kVosMessageFadeFrames) {
        m_Alpha = static_cast<float>(shown) / fade;
    } else if (m_FramesLeft > kVosMessageFadeFrames) {
        m_Alpha = 1.0f;
    } else {
        m_Alpha = static_cast<float>(m_FramesLeft) / fade;
        // The rise is 1 a call whatever the speed, so it totals 10 at speed 1 and 5 at speed 2.
        m_TextOffset.y -= 1.0f;
    }
    if (m_FramesLeft != 0) m_FramesLeft = std::max(0, m_FramesLeft - n);
    CountUpdate();
    if (m_FramesLeft < 1) Kill();
    return 0;
}

int32_t VosTaskMessageString2D::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitEffect2D(this, m_Z);
    return 0;
}

uint32_t VosTaskMessageString2D::GetBoxColor() const {
    return GxFColor(0.0f, 0.0f, 0.0f, m_Alpha * kBoxAlpha).ToARGB();
}

int32_t VosTaskMessageString2D::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (m_StartDelay > 0) return 0;
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    const uint32_t black = GetBoxColor();
    const uint32_t blacks[5] = {black, black, black, black, black};
    const uint32_t none[5] = {};
    // The box is drawn first, so that shadow, outline and text lie over it. It shares m_TextOffset
    // with the text, which makes both rise together.
    const GxFRect box{m_Box.x + m_TextOffset.x, m_Box.y + m_TextOffset.y, m_Box.z + m_TextOffset.x,
                      m_Box.w + m_TextOffset.y};
    GxGraphics::FillRect(box, blacks, none, 2);
    if (GxGDIFontMap* map = GxGetFontMap(m_FontIndex)) {
        const GxVector3 world = GetWorldPos();
        const float x = world.x + m_TextOffset.x;
        const float y = world.y + m_TextOffset.y;
        const GxVector2 unit(1.0f, 1.0f);
        GxDrawFontMapText(map, m_Text.c_str(), x + 2.0f, y + 2.0f, unit, black, 0, 2, u'\n');
        GxDrawFontMapOutline(map, m_Text.c_str(), x, y, 1.0f, unit, black, 0, 2, u'\n');
        // Faded in a copy, since scaling m_Color itself would compound from draw to draw.
        GxFColor colour = m_Color;
        colour.a *= m_Alpha;
        GxDrawFontMapText(map, m_Text.c_str(), x, y, unit, colour.ToARGB(), 0, 2, u'\n');
    }
    GxGraphics::EndScene();
    return 0;
}

GxVector3 VosTaskMessageString2D::GetWorldPos() const {
    // m_TextOffset is left out here, as Draw adds it.
    return GxEffect2DWorldPos(this, GxVector4(m_Position.x, m_Position.y, 0.0f, 0.0f));
}

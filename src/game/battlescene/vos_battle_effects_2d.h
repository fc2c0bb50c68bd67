// The battle's short-lived 2D tasks: numbers, a boxed message line and 2D
// animation effects, each following the battle speed (the module setting
// m_Battle_GameSpeed, at least 1) so that a faster battle plays them faster.
//   VosTaskBattleCastString2D      - a rising number that may grow toward a target scale
//   VosTaskBattleNcEffect2D        - a named effect played once (or looped) at a screen point
//   VosTaskBattleNcEffect2DLocus   - an effect flying from one point to another in 50 steps
//   VosTaskBattleNcEffectInstant2D - a one-shot effect that loads its own project
//   VosTaskMessageString2D         - a text line on a dark box that fades in and out
// All are created under one of the battle's effect folders, set up once and
// end by killing themselves (lifetime, motion end, arrival or fade-out);
// looping effects live until their caller kills them. Positions are points
// of the 1280x720 logical screen. Main thread only.
#pragma once

#include <cstdint>

#include "core/task_base.h"
#include "core/task_cast_string.h"
#include "core/task_nc_effect.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

// Frames of the message line's fade-in and fade-out.
constexpr int32_t kVosMessageFadeFrames = 10;
// The message line's life in frames at battle speed 1.
constexpr int32_t kVosMessageFrames = 120;
// The GDI font map the message line is written in.
constexpr int32_t kVosMessageFontMap = 3;
// The bitmap font of the numbers, by the engine's font index.
constexpr int32_t kVosCastStringFont = 9;  // "FONT24X32NUM"

class VosTaskBattleCastString2D : public GxTaskCastString2D {
public:
    explicit VosTaskBattleCastString2D(GxTaskBase* parent);

    // The start delay counts frames; the life counts logic steps.
    void Setup(const GxWString& text, float x, float y, float z, const GxVector2& scale, int32_t lifetime,
               int32_t delay, const GxFColor& colour, const GxVector4& velocity,
               const GxVector4& acceleration);
    int32_t Update(int32_t step, int64_t elapsed) override;

    // The scale grows toward x and y (z and w unused) by m_ScaleSpeed a step,
    // the speed growing by m_ScaleAccel each time it is used; a scale at or
    // above its target is set to it.
    GxVector4 m_TargetScale;
    float m_ScaleSpeed = 0.0f;
    float m_ScaleAccel = 0.0f;

private:
    void GrowScale(float& scale, float target);
};

class VosTaskBattleNcEffect2D : public GxTaskNcEffect2D {
public:
    // Started with GxTaskNcEffect2D::Start.
    explicit VosTaskBattleNcEffect2D(GxTaskBase* parent);

    int32_t Update(int32_t step, int64_t elapsed) override;

    // Off: the motion loops until someone kills the task.
    bool m_IsKillAtEnd = true;
    // Off: one step a frame whatever the battle speed.
    bool m_IsSpeedScaled = true;

protected:
    // Steps a frame: the battle speed, or 1.
    int32_t StepsPerFrame() const;
    // The frame's steps of a motion of `frames` frames: false, with the task
    // killed, for a motion without frames; else each step past the start
    // delay runs `step`, which answers false to end the frame's steps.
    template <typename Step>
    bool RunSteps(int32_t frames, Step step);
    // The world matrix from the scales and the keys of the current frame.
    void PoseAndFire(int32_t frames);
    // One frame further; a looping effect wraps to keep the count small.
    void AdvanceFrame(int32_t frames, int32_t by);
};

class VosTaskBattleNcEffect2DLocus : public VosTaskBattleNcEffect2D {
public:
    static constexpr int32_t kFlightSteps = 50;

    explicit VosTaskBattleNcEffect2DLocus(GxTaskBase* parent) : VosTaskBattleNcEffect2D(parent) {}

    void Setup(GxNcProjectEx* project, GxNcMotion* motion, const GxVector2& start, const GxVector2& end,
               float z, const GxVector4& scale, int32_t delay);
    // The flight eases in ((steps done / steps) ^ 2.6); the task ends on arrival.
    int32_t Update(int32_t step, int64_t elapsed) override;

    float m_LocusRate = 0.0f;
    int32_t m_LocusTotal = kFlightSteps;
    int32_t m_LocusLeft = kFlightSteps;
    GxVector4 m_LocusStart;
    GxVector4 m_LocusEnd;
};

class VosTaskBattleNcEffectInstant2D : public GxTaskNcEffectInstantLoad2D {
public:
    explicit VosTaskBattleNcEffectInstant2D(GxTaskBase* parent, const GxWChar* localName = nullptr,
                                            int32_t localIndex = 0);

    // Loads the project (file, and the factory's second argument) and finds the
    // motion; false without it (the caller then kills the task). The scale
    // pops in from the given one to 1.
    bool Setup(const GxWString& projectFile, const GxWString& projectGroup, const GxWString& motionGroup,
               const GxWString& motionName, float x, float y, float z, const GxVector4& scale,
               const GxVector2& baseScale, const GxVector4& velocity, const GxVector4& acceleration);
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Plays the motion again from its first frame.
    void RestartMotion() { m_Frame = 0; }
    // Plays on from a frame of the motion.
    void JumpToFrame(int32_t frame) { m_Frame = frame; }

    bool m_IsKillAtEnd = true;
    int32_t m_LoopStart = 0;
    int32_t m_LoopEnd = 0;  // Setup: the motion's frame count
    // On: the frame jumps back to m_LoopStart on reaching m_LoopEnd.
    bool m_IsLoop = false;
    bool m_IsSpeedScaled = true;
};

class VosTaskMessageString2D : public GxTaskBase {
public:
    explicit VosTaskMessageString2D(GxTaskBase* parent);

    // The box (left, top, right, bottom) grows to hold the text: its right
    // edge to at least x + text width + 2, its bottom to y + font size + 2.
    void Setup(const GxWString& text, float x, float y, const GxVector4& box, float z);
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The box in translucent black, the text's shadow and outline in that
    // black, then the text; nothing while the start delay runs.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    GxVector3 GetWorldPos() const override;

    // The box's black: alpha half of the current alpha factor.
    uint32_t GetBoxColor() const;

    float m_Z = 1000.0f;
    float m_Alpha = 1.0f;
    int32_t m_FramesLeft = kVosMessageFrames;
    int32_t m_TotalFrames = kVosMessageFrames;
    int32_t m_StartDelay = 0;
    GxVector2 m_Position;
    GxVector2 m_TextOffset;
    float m_TextWidth = 0.0f;
    GxVector4 m_Box;  // left, top, right, bottom
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_FontIndex = kVosMessageFontMap;
    GxWString m_Text;
};

// The width of a text in a GDI font map: the sum of its glyphs' widths.
float VosFontMapTextWidth(int32_t fontMap, const GxWString& text);

// GxTaskCastString2D: a text that shows up at a position, drifts, fades out
// over its last ten steps and kills itself: the damage and healing numbers of
// the battles. The owner (a derived task) writes the fields after
// construction and before the first update. It enters render list 5 ordered
// by its z.
#pragma once

#include <cstdint>

#include "core/task_base.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxTaskCastString2D : public GxTaskBase {
public:
    // Steps of the fade-out at the end of the life.
    static constexpr int32_t kFadeSteps = 10;

    explicit GxTaskCastString2D(GxTaskBase* parent);
    ~GxTaskCastString2D() override;

    // Waits out the start delay; then moves, counts the life down and kills
    // the task when it has run out.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The text in the bitmap font of the font index, centred on the world
    // position, once the start delay is over.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The position plus the parent's world position.
    GxVector3 GetWorldPos() const override;

    // The colour the text is drawn in now (0xAARRGGBB): the colour's alpha,
    // or life / 10 while life is below 10. Each channel keeps the low 8 bits
    // of its truncated product with 255.
    uint32_t GetDrawColor() const;

    float m_Z = 1000.0f;
    int32_t m_StartDelay = 0;  // steps before it moves and shows
    int32_t m_Life = 0;        // steps left
    GxVector4 m_Position;
    GxVector2 m_Scale{1.0f, 1.0f};
    GxVector4 m_Velocity;
    GxVector4 m_Acceleration;
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_FontIndex = 0;  // the core's bitmap fonts
    GxWString m_Text;
};

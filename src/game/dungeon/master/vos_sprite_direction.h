// Which of a sprite's directional motions shows, and mirrored or not, from
// the entity's facing angle a and the view angle b (degrees):
//   VosSpriteDirection  - a direction index 0 (front) to 4 (back) and a sign
//   VosSpriteDirection2 - index 0; the sign from the shortest turn
//   VosSpriteDirection4 - index 0, 2 or 4
//   VosSpriteDirection8 - index 0 to 4
//   VosSpriteDirectionByCount - the choice of 2, 4 or 8 directions (any other
//                               count: index 0, sign +1)
#pragma once

#include <cstdint>

struct VosSpriteDirection {
    bool operator==(const VosSpriteDirection& other) const = default;

    int32_t m_Index = 0;
    float m_Sign = 1.0f;  // multiplies the horizontal scale
};

VosSpriteDirection VosSpriteDirection2(float a, float b);
VosSpriteDirection VosSpriteDirection4(float a, float b);
VosSpriteDirection VosSpriteDirection8(float a, float b);
VosSpriteDirection VosSpriteDirectionByCount(int32_t count, float a, float b);

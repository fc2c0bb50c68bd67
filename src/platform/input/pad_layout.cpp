/*
 * Maps a pad's sticks and triggers onto the six axes of a pad state. The left stick has the same
 * place in both layouts, and each call writes all six axes, so nothing remains from an earlier
 * layout.
 */
#include "platform/input/input_source.h"

void GxSysPlacePadAxes(const GxSysPadAnalog& analog, GxSysPadLayout layout, GxSysPadState& state) {
    state.m_X = analog.m_LeftX;
    state.m_Y = analog.m_LeftY;
    if (layout == GxSysPadLayout::ZAxisStick) {
        state.m_Z = analog.m_RightX;
        state.m_RZ = analog.m_RightY;
        state.m_RX = analog.m_LeftTrigger;
        state.m_RY = analog.m_RightTrigger;
    } else {
        state.m_RX = analog.m_RightX;
        state.m_RY = analog.m_RightY;
        // Both triggers share one axis: left alone fully pressed gives 1000, right alone -1000,
        // and both together 0, the same as neither.
        state.m_Z = analog.m_LeftTrigger - analog.m_RightTrigger;
        state.m_RZ = 0;
    }
}

/*
 * Turns a device's raw down bits into per-step presses, releases, repeats and held or idle counts.
 * One step means ClearReading, filling the down bits and sticks, then a single UpdateEdges; a
 * second call in the same step would count the hold twice and drop the press.
 */
#include "core/input_device.h"

#include <algorithm>

void GxInputDevice::ClearKeys() {
    // The previous step's state stays, so the next step's edges compare with
    // what was really down before.
    std::fill(std::begin(m_HoldCount), std::end(m_HoldCount), uint64_t{0});
    std::fill(std::begin(m_IdleCount), std::end(m_IdleCount), uint64_t{0});
    m_Down.reset();
    m_Pressed.reset();
    m_Released.reset();
    m_Repeat.reset();
    std::fill(std::begin(m_Stick), std::end(m_Stick), GxInputStick{});
    std::fill(std::begin(m_StickChanged), std::end(m_StickChanged), false);
}

void GxInputDevice::Reset() {
    *this = GxInputDevice{};
}

void GxInputDevice::ClearReading() {
    m_Down.reset();
    std::fill(std::begin(m_Stick), std::end(m_Stick), GxInputStick{});
    std::fill(std::begin(m_StickChanged), std::end(m_StickChanged), false);
}

void GxInputDevice::UpdateEdges() {
    m_Pressed.reset();
    m_Released.reset();
    m_Repeat.reset();
    for (size_t b = 0; b < 256; ++b) {
        if (m_Down.test(b)) {
            if (!m_PrevDown.test(b)) m_Pressed.set(b);
            // The count is tested before it grows, so it holds the steps already finished: the
            // 31st step sees 30 and pulses, the 32nd sees 31 and does not.
            if (m_HoldCount[b] >= kGxInputRepeatDelay && (m_HoldCount[b] - kGxInputRepeatDelay) % 2 == 0) {
                m_Repeat.set(b);
            }
            ++m_HoldCount[b];
            m_IdleCount[b] = 0;
        } else {
            if (m_PrevDown.test(b)) m_Released.set(b);
            ++m_IdleCount[b];
            m_HoldCount[b] = 0;
        }
    }
    m_Repeat |= m_Pressed;
    // Has to follow the loop, which still compares with the older set.
    m_PrevDown = m_Down;
    std::copy(std::begin(m_Stick), std::end(m_Stick), std::begin(m_PrevStick));
    std::copy(std::begin(m_StickChanged), std::end(m_StickChanged), std::begin(m_PrevStickChanged));
}

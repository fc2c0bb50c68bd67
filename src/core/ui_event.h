// GxUIEvent: the record a widget raises to the folder that receives its events
// (its explicit target, else its scene). Folders copy it whole into their queue,
// so it holds values only.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"

class GxTaskUIBase;

// The event codes that widgets raise; the others (5, 6, 9, 11, 12, 14, 17-24,
// 26) have handlers but are raised only by scenes that choose them.
constexpr int32_t kUIEventLButtonDown = 1;
constexpr int32_t kUIEventRButtonDown = 2;
constexpr int32_t kUIEventMButtonDown = 3;
constexpr int32_t kUIEventLButtonUp = 4;
constexpr int32_t kUIEventMouseEnter = 7;
constexpr int32_t kUIEventMouseLeave = 8;
constexpr int32_t kUIEventWheel = 10;
constexpr int32_t kUIEventKeyDown = 13;
constexpr int32_t kUIEventItemSelect = 15;
constexpr int32_t kUIEventValueChange = 16;
constexpr int32_t kUIEventActionEnd = 25;
// Kinds outside this range are dropped by the receiving folder.
constexpr int32_t kUIEventFirst = 1;
constexpr int32_t kUIEventLast = 26;

struct GxUIEvent {
    GxTaskUIBase* m_Sender = nullptr;
    int32_t m_Code = 0;
    int32_t m_Value = 0;    // code-dependent: the wheel step, a virtual key, a list value
    int32_t m_Extra = 0;    // code-dependent second value
    GxVector2 m_CursorPos;  // logical cursor position of mouse events
    GxVector2 m_Unused0;
    GxVector3 m_SenderPos;  // the sender's world position at a mouse event
    uint32_t m_Unused1[4] = {0, 0, 0, 0};
    int32_t m_KeyState = 0;     // mouse key flags of a button press
    uint8_t m_DoubleClick = 0;  // 1 when a button press was a double click
    uint8_t m_Unused2[3] = {0, 0, 0};

    // Sets sender, code and value and zeroes everything else.
    void Init(GxTaskUIBase* sender, int32_t code, int32_t value) {
        *this = GxUIEvent();
        m_Sender = sender;
        m_Code = code;
        m_Value = value;
    }
};

// GxTaskMessage: the small record one task sends another. The sender builds it
// on the stack and passes it by pointer; the receiver never keeps it.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxTaskBase;

class GxTaskMessage {
public:
    GxTaskMessage() = default;
    virtual ~GxTaskMessage() = default;

    GxTaskBase* m_Sender = nullptr;
    GxWString m_Text;    // an action's text, a tutorial name
    int64_t m_Kind = 0;  // the tutorial notices: 2 closed, 3 next page, 4 previous page
    int64_t m_Value = 0;
    GxVector4 m_Vector0;  // an action's start value
    GxVector4 m_Vector1;  // and its end value
};

// GxKivVariableDefinition: a variable declared by the compiled image, with the
// scope and initial value that the variable tables start from and reset to.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"
#include "script/value.h"

class GxContentReaderBase;
class GxContentWriterBase;

struct GxKivVariableDefinition {
    // The keys in stored order, the initial value as a script value record.
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    GxWString m_Name;
    int32_t m_ArraySize = -1;  // element count of an array variable; -1 for a plain one
    int32_t m_Scope = 0;       // GxKivScope
    GxKivVariable m_Value;     // the initial value
    GxWString m_ScriptName;    // the declaring script
    int32_t m_Line = 0;        // the line of the declaration
};

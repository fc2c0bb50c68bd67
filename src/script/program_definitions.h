// Records of a compiled program besides its scripts and variables:
//   GxKivLabelDefinition   - a label: where it stands in which script
//   GxKivBuiltinDefinition - a built-in the compiler knew, with its index
//   GxKivLabelMap          - labels by name, in UTF-16 code-unit order
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/sys/wide_string.h"
#include "script/script_pos.h"

class GxContentReaderBase;
class GxContentWriterBase;

struct GxKivLabelDefinition {
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // A name that begins with '@' is local to its script.
    GxWString m_Name;
    GxKivScriptPos m_Position;
    // Assigned by the compiler; stored and written back, never read.
    int32_t m_Scope = 0;
};

struct GxKivBuiltinDefinition {
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    GxWString m_Name;  // lower case
    int32_t m_BuiltinIndex = -1;
    // Kept for the compiler's sake; the engine does not read them.
    int32_t m_RelatedIndex = -1;
    int32_t m_BuiltinType = 1;
};

using GxKivLabelMap = std::map<GxWString, GxKivLabelDefinition, std::less<>>;

// Inserts the label under its name unless the name is taken: the first label
// of a name wins. True when it was inserted.
inline bool GxKivInsertLabel(GxKivLabelMap& labels, const GxKivLabelDefinition& label) {
    return labels.try_emplace(label.m_Name, label).second;
}

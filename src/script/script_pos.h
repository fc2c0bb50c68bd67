// GxKivScriptPos: a run position inside a named script, with the script entity
// it runs in. Labels and exec-stack frames hold one.
#pragma once

#include "platform/sys/wide_string.h"
#include "script/token.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivScriptEntity;

class GxKivScriptPos : public GxKivRunPos {
public:
    void Reset() { *this = GxKivScriptPos(); }

    // "m_Line", "m_Pos", "m_ScriptName"; the entity is a cache and never stored.
    bool Save(GxContentWriterBase& writer) const;
    // Resets first, so a failed read leaves a new position with its defaults.
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (kiv_image.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // Looked up by script name through a worker; null until then, or when the
    // worker has no entity of that name.
    GxKivScriptEntity* m_Entity = nullptr;
    GxWString m_ScriptName;
};

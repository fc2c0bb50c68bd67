// GxUserData: the engine's record of the game in progress, owned by the core.
// So far it holds the scene to restart in after a load and the ten sound-track
// records of its base, which the sound front keeps current.
#pragma once

#include "core/user_config_base.h"

class GxCore;

class GxUserData : public GxUserDataBase {
public:
    // The ten sound-track records cleared.
    explicit GxUserData(GxCore& core);

    GxWString GetRestoreSequence() const override { return m_RestoreSequence; }
    GxCore& GetCore() const { return m_Core; }

    GxWString m_RestoreSequence;  // scene to start after a load

private:
    GxCore& m_Core;
};

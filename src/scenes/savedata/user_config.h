// GxUserConfig: the player's settings (their members are the core's record,
// core/user_config_base.h) and their file "userconf.dat" in the save folder:
// one binary content stream, magic "BCD", version 100, the 112 stored values
// in member order, then each module core's settings record in module-slot
// order. Read once by the game set-up, written at shut-down and after every
// save to a slot.
#pragma once

#include "core/user_config_base.h"

class GxCore;

class GxUserConfig : public GxUserConfigBase {
public:
    static constexpr const char* kMagic = "BCD";
    static constexpr uint32_t kVersion = 100;

    // The save folder's "userconf.dat".
    static GxWString GetFilePath(const GxCore& core);

    // False, with nothing changed, when the file is missing, empty or not a
    // settings file. A value of the wrong kind keeps the member as it was and
    // makes the result false; the rest is still read. After the values, every
    // module's LoadConfig; all must succeed.
    bool Read(GxCore& core);
    // Written to a temporary file renamed over the old one; false when it
    // cannot be written (the old file stays), when the writer counts an error
    // or when a module's SaveConfig fails.
    bool Write(GxCore& core) const;

    // The stored values in file order; reading also sets the in-effect copies
    // and holds the worker count to 1-6.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

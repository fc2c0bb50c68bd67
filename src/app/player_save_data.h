// The save-data service gxplayer lends the core (core/core_services.h): the
// user settings, the game data and the permanent data of the save-data
// library, with "userconf.dat" and "permanent.dat" (written in the binary form).
//   GxPlayerSaveData
#pragma once

#include "core/core_services.h"

class GxPlayerSaveData final : public GxSaveDataBase {
public:
    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override;
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore* core) override;
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore* core) override;
    // The records this service made; false for any other.
    bool ReadUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool WriteUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
    bool WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
};

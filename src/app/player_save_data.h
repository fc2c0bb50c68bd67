// The save-data service gxplayer lends the core (core/core_services.h): the
// game data and the permanent data of the save-data library, with
// "permanent.dat" (written in the binary form), and the user settings with
// "userconf.dat" (the core's record).
//   GxPlayerSaveData
#pragma once

#include "core/core_services.h"

class GxPlayerSaveData final : public GxSaveDataBase {
public:
    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override;
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore* core) override;
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore* core) override;
    // The permanent data: the record this service made; false for any other.
    bool ReadUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool WriteUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
    bool WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
};
